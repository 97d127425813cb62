/*
 * Builds a tab item's widgets once and refreshes them from the model. sync() copies the tab's
 * state into members, passes the colours on to the parts and ends by recomputing the close button,
 * the texts and the session watches. Widths flow one way: the badges and the close button are
 * settled first, the texts are cut to what is left of the maximum width, and sizeHint() adds both
 * up. Hovering takes the same path through refreshCloseButton() without a sync, then signals that
 * the width may have changed.
 */
#include "Views/TabBar/TabItemView.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Kit/WindowColours.h"
#include "Views/TabBar/CapsuleLabel.h"
#include "Views/TabBar/TabItemAccessibility.h"
#include "Views/TabBar/TabItemTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QUuid>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <vector>

namespace ravlen {

namespace {

constexpr double titlePoints = 12;
constexpr double subtitlePoints = 10;
constexpr double paneCountPoints = 10;
constexpr double markPoints = 10;
constexpr double closeIconPoints = 9;
constexpr double hoverFill = 0.08;
constexpr double paneCountFill = 0.08;

QUuid toQUuid(const Uuid& id) {
    return QUuid::fromString(QString::fromStdString(id.text()));
}

QLabel* makeLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// Cuts the text to the budget in the very font it is drawn in and fixes the label at the resulting
// size, which lets sizeHint() take the label's width as the text's width. A budget below zero
// counts as zero.
void setLine(QLabel& label, const QString& text, const QFont& font, const QColor& colour, int budget) {
    label.setFont(font);
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, colour);
    label.setPalette(colours);
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(ElidedLabel::laidOutText(text, Qt::ElideRight), Qt::ElideRight,
                                             std::max(0, budget));
    if (label.text() != shown) {
        label.setText(shown);
    }
    // Sized from the text itself: a label's own hint never shrinks below the size it was given.
    label.setFixedSize(metrics.horizontalAdvance(shown), metrics.height());
}

} // namespace

TabItemView::TabItemView(const TabID& tab, WindowState& state, AppModel& model, QWidget* parent)
    : ChromeWidget(parent), tabID_(tab), state_(state), model_(model) {
    installTabItemAccessibility();
    setAttribute(Qt::WA_Hover);
    setAcceptDrops(true);
    // Clicking a tab or its surroundings in the item does not take the keyboard focus from the
    // widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    row_ = new QHBoxLayout(this);
    row_->setSpacing(contentSpacing);
    row_->setContentsMargins(leadingSpace, 0, trailingSpace, 0);
    dot_ = new StatusDot(this);

    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    column->setContentsMargins(0, 0, 0, 0);
    // Both lines let mouse events through, so a press on the text reaches the item and can select
    // or drag the tab.
    titleLabel_ = makeLine(this);
    subtitleLabel_ = makeLine(this);
    column->addWidget(titleLabel_);
    column->addWidget(subtitleLabel_);

    paneCount_ = new CapsuleLabel(this);
    paneCount_->setAttribute(Qt::WA_TransparentForMouseEvents);
    broadcastMark_ = new SymbolView(this);
    broadcastMark_->setSymbol("dot.radiowaves.left.and.right");
    broadcastMark_->setPointSize(markPoints);

    close_ = new IconButton(this, &model.scheduler());
    close_->setSymbol("xmark");
    close_->setHelp(QStringLiteral("Close Tab"));
    close_->setIconSize(closeIconPoints);
    close_->setRichTip(false);
    close_->setTipAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    connect(close_, &IconButton::triggered, this, &TabItemView::closeTab);

    // Equal stretches at both ends keep the content centred when the item is wider than it needs,
    // as a short title at the minimum width is.
    row_->addStretch(1);
    row_->addWidget(dot_, 0, Qt::AlignVCenter);
    row_->addLayout(column);
    row_->addWidget(paneCount_, 0, Qt::AlignVCenter);
    row_->addWidget(broadcastMark_, 0, Qt::AlignVCenter);
    row_->addWidget(close_, 0, Qt::AlignVCenter);
    row_->addStretch(1);

    hoverAnimation_ = new QVariantAnimation(this);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });
    // Comes last because it measures the dot, the badges and the labels, which must all exist by
    // now.
    refreshCloseButton();
}

double TabItemView::cornerRadius() const {
    return expanded_ ? 10 : 8;
}

// The close button brings its own room, so the margin shrinks from 10 to 3 while it shows.
int TabItemView::trailingMargin() const {
    return hovering_ || selected_ ? trailingSpaceWithClose : trailingSpace;
}

void TabItemView::sync(const TabModel& tab, const ChromeMetrics& metrics) {
    metrics_ = metrics;
    expanded_ = model_.state().settings().density == ChromeDensity::expanded;
    selected_ = state_.selectedTabID() == tab.id;
    activity_ = TabItemTexts::activity(tab, model_.panes());
    title_ = QString::fromStdString(model_.tabTitle(tab));
    subtitle_ = expanded_ ? TabItemTexts::subtitle(tab, model_.panes(), model_) : QString();

    // The item takes the palette along with its parts, since refreshTexts() later reads the text
    // colours from the item's own.
    const WindowColours palette{model_.state().theme(), model_.accent(TabItemTexts::focusPane(tab))};
    for (ChromeWidget* part : std::initializer_list<ChromeWidget*>{this, dot_, paneCount_, close_}) {
        part->setThemePalette(palette);
    }
    dot_->setActivity(activity_);
    const auto finished = TabItemTexts::completion(tab, model_.panes());
    // The pulse is identified by the finished command's id, and is none when no pane has one.
    dot_->setPulse(finished ? std::optional(toQUuid(finished->id)) : std::nullopt);

    const std::size_t panes = tab.panes.size();
    paneCount_->setVisible(panes >= 2);
    paneCount_->setText(QString::number(panes));
    paneCount_->setAccessibleName(TabItemTexts::paneCountLabel(panes));
    QFont paneCountFont = Fonts::system(paneCountPoints, QFont::Medium);
    paneCount_->setLook(
        {paneCountFont, QMargins(4, 1, 4, 1), palette.primary(paneCountFill), palette.secondaryText(), {}});

    broadcastMark_->setVisible(state_.broadcastTabs().contains(tab.id));
    broadcastMark_->setColour(toQColor(palette.warningTone()));

    subtitleLabel_->setVisible(expanded_);
    setAccessibleName(TabItemTexts::accessibilityLabel(title_, activity_));
    // Must follow the badge's text and look and the visibility of both marks: the room for the
    // texts is measured from them.
    refreshCloseButton();
    watchSessions(tab);
    update();
}

// Repeats the derivations of sync() without changing anything. The two must stay in step, or a
// change would go unnoticed or an item would look stale after every sync. The full texts are
// compared, not the shortened ones in the labels.
bool TabItemView::showsStaleTexts(const TabModel& tab) const {
    return tab.id != tabID_ || TabItemTexts::activity(tab, model_.panes()) != activity_ ||
           QString::fromStdString(model_.tabTitle(tab)) != title_ ||
           (expanded_ ? TabItemTexts::subtitle(tab, model_.panes(), model_) : QString()) != subtitle_;
}

// Without badges and close button this is 10 + 7 + 10 + 7 = 34 plus the dot. With the close button
// it is 10 + 7 + 3 + 7 = 27 plus the dot and the button.
int TabItemView::widthBesideTexts() const {
    int width = leadingSpace + dot_->sizeHint().width() + contentSpacing + trailingMargin();
    for (const QWidget* part : std::initializer_list<const QWidget*>{paneCount_, broadcastMark_}) {
        // Asks whether the part would show if the item did, so the width is also right before the
        // item itself is on screen.
        if (part->isVisibleTo(this)) {
            width += contentSpacing + part->sizeHint().width();
        }
    }
    // The close button keeps its place (and its spacing) even at no width.
    return width + contentSpacing + close_->maximumWidth();
}

void TabItemView::refreshTexts() {
    const WindowColours& palette = themePalette();
    // The texts take what the widest tab leaves after everything else in its row.
    const int budget = maximumWidth - widthBesideTexts();
    // The selected title is heavier and so wider, which is why the texts are cut again whenever
    // the selection changes.
    setLine(*titleLabel_, title_, Fonts::system(titlePoints, selected_ ? QFont::DemiBold : QFont::Normal),
            selected_ ? palette.primary() : palette.secondaryText(), budget);
    setLine(*subtitleLabel_, subtitle_, Fonts::system(subtitlePoints), palette.secondaryText(), budget);
    // The labels have new fixed sizes, so the row must drop the sizes it has cached.
    row_->invalidate();
}

void TabItemView::refreshCloseButton() {
    // Hidden, the button keeps its place in the row at no width, as a clipped frame would.
    const bool shown = hovering_ || selected_;
    const int width = shown ? close_->sizeHint().width() : 0;
    // The fixed width is also the button's maximum width, which widthBesideTexts() reads, so it
    // has to be set before refreshTexts() works out the budget.
    close_->setFixedWidth(width);
    close_->setEnabled(shown);
    row_->setContentsMargins(leadingSpace, 0, trailingMargin(), 0);
    refreshTexts();
    // Tells the parent layout that the size hint may be different now.
    updateGeometry();
}

// The wider of the visible lines decides: a natural width of 60 becomes 96 and one of 300 becomes
// 240. A hidden subtitle does not count.
QSize TabItemView::sizeHint() const {
    const int texts =
        std::max(titleLabel_->width(), subtitleLabel_->isVisibleTo(this) ? subtitleLabel_->width() : 0);
    const int natural = widthBesideTexts() + texts;
    return QSize(std::clamp(natural, minimumWidth, maximumWidth), static_cast<int>(metrics_.tabHeight));
}

void TabItemView::chromeChanged() {
    for (ChromeWidget* part : std::initializer_list<ChromeWidget*>{dot_, paneCount_, close_}) {
        part->setChrome(chrome());
    }
    update();
}

void TabItemView::setHovering(bool hovering) {
    // Without this, a repeated enter or leave would restart the fade and make the strip lay out
    // for nothing.
    if (hovering == hovering_) {
        return;
    }
    hovering_ = hovering;
    // Starts from the progress reached so far, so a pointer that leaves halfway through fades back
    // from there instead of jumping. Only the plate fades; the width changes at once.
    Animations::run(*hoverAnimation_, hoverProgress_, hovering ? 1.0 : 0.0,
                    Animations::animation(chrome().motion, MotionSpec::snappy));
    refreshCloseButton();
    // A sync lays the whole row out after its items; a hover changes one item between syncs.
    emit sizeChanged();
}

void TabItemView::enterEvent(QEnterEvent* event) {
    ChromeWidget::enterEvent(event);
    setHovering(true);
}

void TabItemView::leaveEvent(QEvent* event) {
    ChromeWidget::leaveEvent(event);
    setHovering(false);
}

void TabItemView::paintEvent(QPaintEvent*) {
    // The selected tab's plate belongs to the strip; an item draws only its hover plate.
    if (selected_ || hoverProgress_ <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The fade scales the opacity: halfway through, the plate is filled at 0.08 × 0.5 = 0.04.
    painter.setBrush(themePalette().primary(hoverFill * hoverProgress_));
    painter.drawPath(Surfaces::roundedRect(QRectF(rect()), cornerRadius()));
}

// Brings the watches in line with the tab's panes: those of panes that left the layout are
// dropped, the others stay.
void TabItemView::watchSessions(const TabModel& tab) {
    const std::vector<PaneID> panes = tab.layout.panes();
    std::erase_if(sessionWatches_, [&panes](const auto& watched) {
        return std::find(panes.begin(), panes.end(), watched.first) == panes.end();
    });
    for (const PaneID& pane : panes) {
        // Creates a watch only for a pane that has none yet; an existing one is kept.
        auto watched = sessionWatches_.try_emplace(pane, *this, [this] { emit sessionChanged(); }).first;
        // Runs for kept watches too, so a pane whose session was replaced is pointed at the new
        // one. The session is null while the pane has none.
        watched->second.watch(model_.panes().session(pane));
    }
}

} // namespace ravlen
