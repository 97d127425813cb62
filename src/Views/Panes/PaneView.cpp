/*
 * Keeps a pane's card in step with the model and lays out what is on it. sync() is the hub: it
 * derives a Look from the tab that holds the pane, makes or deletes the header to match, hands the
 * corner radius and ring style to the children, then calls layoutChildren(). Resizes and the
 * note's own events run layoutChildren() alone, so they move children without reading the model's
 * settings again. The header is the one child that comes and goes; the container, note and ring
 * are made in the constructor and stay.
 */
#include "Views/Panes/PaneView.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Panes/CardShape.h"
#include "Views/Panes/PaneHeaderView.h"
#include "Views/Panes/PaneNoteView.h"
#include "Views/Panes/PaneRingView.h"
#include "Views/Panes/TerminalContainerView.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace ravlen {

namespace {

// Height for the given width when the widget can say, else its size hint, and never below its
// minimum height or zero. A plain widget's hint can be -1, which with no minimum set gives 0 here.
int preferredHeight(const QWidget& widget, int width) {
    const int preferred =
        widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::max({0, preferred, widget.minimumHeight()});
}

} // namespace

PaneView::PaneView(PaneID pane, WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), pane_(std::move(pane)), state_(state), model_(model) {
    // paintEvent() fills just the rounded outline, so Qt must not fill the square corners outside
    // it first.
    setAttribute(Qt::WA_NoSystemBackground);
    container_ = new TerminalContainerView(pane_, model_, this);
    note_ = makeNote();
    note_->installEventFilter(this);
    ring_ = new PaneRingView(this);
    // Comes last because it uses the container, the note and the ring without null checks.
    sync();
}

PaneView::~PaneView() = default;

PaneHeaderView* PaneView::makeHeader() {
    return new PaneHeaderView(pane_, state_, model_, this);
}

PaneNoteView* PaneView::makeNote() {
    return new PaneNoteView(pane_, model_, this);
}

void PaneView::setRadius(double radius) {
    if (radius == radius_) {
        return;
    }
    radius_ = radius;
    sync();
}

// A pane that no tab holds gets the default Look, with every flag false. In a tab with one pane
// multi is false, so there is no header whatever the setting says, and emphasised() is false even
// when that pane has the focus.
PaneView::Look PaneView::look() const {
    Look look;
    const std::optional<std::size_t> index = state_.tabIndex(pane_);
    if (!index) {
        return look;
    }
    const TabModel& tab = state_.tabs()[*index];
    look.focused = tab.focusedPane == pane_;
    look.multi = tab.layout.paneCount() >= 2;
    look.broadcasting = state_.broadcastTabs().contains(tab.id);
    look.showHeader = look.multi && model_.state().settings().showPaneHeaders && !state_.presentationMode();
    return look;
}

void PaneView::sync() {
    const Look current = look();
    // Compared before look_ is overwritten. The first sync counts as changed, but synced_ is still
    // false when the ring is styled, so the ring starts in its style without animating to it.
    const bool changed = !synced_ || current != look_;
    look_ = current;
    // The header must exist or be gone before the steps below, which sync it, give the top corners
    // to whichever child is uppermost, and place the terminal under it.
    showHeader(current.showHeader);
    if (header_ != nullptr) {
        header_->sync();
    }
    note_->sync();
    container_->setCorners(radius_, !current.showHeader);
    // Repeated on each sync, since the pane may have had no session when the container was built,
    // or its view may have moved to another container.
    container_->adoptSessionView();
    const WindowColours palette = panePalette(model_, pane_);
    const Motion motion = model_.state().motion();
    ring_->setRadius(radius_);
    ring_->setStyle(PaneRingStyle::of(palette, current.broadcasting, current.emphasised()),
                    Animations::animation(motion, MotionSpec::snappy), synced_ && changed && isVisible());
    synced_ = true;
    // A header that appears or goes changes the terminal's frame without resizing this widget, so
    // no resize event would do this.
    layoutChildren();
    update();
}

void PaneView::showHeader(bool shown) {
    if (shown == (header_ != nullptr)) {
        return;
    }
    if (shown) {
        header_ = makeHeader();
        // A child added to a parent already on screen stays hidden until it is shown explicitly.
        header_->show();
    } else {
        delete header_;
        header_ = nullptr;
    }
}

// Header on top, terminal in the rest. At a height of 300 with a header of 28, the container
// starts at 28 and is 272 high; if the header takes the whole height, the container still gets 1.
void PaneView::layoutChildren() {
    const int headerHeight = header_ != nullptr ? std::min(height(), preferredHeight(*header_, width())) : 0;
    if (header_ != nullptr) {
        header_->setGeometry(0, 0, width(), headerHeight);
        clipHeaderToCard();
    }
    container_->setGeometry(0, headerHeight, width(), std::max(1, height() - headerHeight));
    // isHidden() tells whether the note itself was hidden, so a note in a window not yet on screen
    // is still placed.
    if (!note_->isHidden()) {
        note_->fitWidth(width());
        // The note covers the terminal's lower part without shrinking it, and never reaches over
        // the header. At a height of 300, a note wanting 40 is placed at 260.
        const int noteHeight = std::min(height() - headerHeight, preferredHeight(*note_, width()));
        note_->setGeometry(0, height() - noteHeight, width(), noteHeight);
        note_->raise();
    }
    ring_->setGeometry(rect());
    // Raised after the note, which would otherwise lie over the ring.
    ring_->raise();
}

// Needs a header: callers check header_ first. The outline follows the whole card's size, so it is
// set again at each layout.
void PaneView::clipHeaderToCard() {
    // The header sits at the card's top left, so the card's outline is already in its coordinates.
    header_->setOutline(radius_ > 0 ? CardShape::outline(QRectF(rect()), radius_) : QPainterPath());
}

void PaneView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        toQColor(model_.state().theme().background, model_.state().settings().backgroundOpacity));
    painter.drawPath(CardShape::outline(QRectF(rect()), radius_));
}

void PaneView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

bool PaneView::eventFilter(QObject* watched, QEvent* event) {
    // The note sizes itself: place it again whenever it shows, hides or asks for another size.
    if (watched == note_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                             event->type() == QEvent::LayoutRequest)) {
        layoutChildren();
    }
    // The event is only observed, so the note still receives it.
    return QWidget::eventFilter(watched, event);
}

} // namespace ravlen
