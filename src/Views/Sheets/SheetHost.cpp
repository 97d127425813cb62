#include "Views/Sheets/SheetHost.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Sheets/SheetFactory.h"
#include "Views/Sheets/SheetView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

// The card the sheet sits on: the floating surface of the kit.
class SheetCard final : public ChromeWidget {
public:
    explicit SheetCard(QWidget* parent) : ChromeWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = toQColor(themePalette().theme.background);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(Surfaces::roundedRect(shape, 12));
        Surfaces::strokeInside(painter, shape, 12, themePalette().hairline());
    }
};

} // namespace

SheetHost::SheetHost(WindowState& state, AppModel& model, QWidget* parent)
    : ChromeWidget(parent), state_(state), model_(model) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    // Decoration: screen readers see the sheet, not the dimming.
    setAccessibleName(QString());
    card_ = new SheetCard(this);
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(padding, padding, padding, padding);
    card_->installEventFilter(this);
    QWidget::hide();
    connect(&state, &WindowState::sheetChanged, this, &SheetHost::sheetChanged);
    for (auto signal :
         {&AppState::settingsChanged, &AppState::systemIsDarkChanged, &AppState::increaseContrastChanged})
        connect(&model.state(), signal, this, &SheetHost::applyPalette);
    connect(&state, &WindowState::tabsChanged, this, &SheetHost::applyPalette);
    applyPalette();
    sheetChanged();
}

void SheetHost::applyPalette() {
    setThemePalette(windowColours(model_, state_));
    setChrome(windowChrome(model_.state()));
}

void SheetHost::chromeChanged() {
    if (!card_)
        return;
    static_cast<SheetCard*>(card_)->setThemePalette(themePalette());
    if (view_)
        view_->setThemePalette(themePalette());
    update();
}

void SheetHost::sheetChanged() {
    const auto& sheet = state_.sheet();
    if (!sheet) {
        takeAway();
        return;
    }
    std::string id = sheet->id();
    if (view_ && shownID_ == id) {
        view_->refresh();
        return;
    }
    SheetView* made = SheetFactory::make(*sheet, state_, model_);
    present(made, std::move(id));
}

void SheetHost::present(SheetView* view, std::string id) {
    if (!view_)
        keyboardMarkBefore_ = window()->testAttribute(Qt::WA_KeyboardFocusChange);
    QWidget* focused = QApplication::focusWidget();
    const bool keyboardOutside = !view_ || !focused || !isAncestorOf(focused);
    if (keyboardOutside && focused && focused->window() == window())
        keyboardBefore_ = focused;
    QPointer<SheetView> replaced = view_;
    view_ = view;
    shownID_ = std::move(id);
    card_->layout()->addWidget(view);
    view->setThemePalette(themePalette());
    QWidget::show();
    raise();
    placeCard();
    // The new sheet takes the keyboard before the old one goes, so it never passes through a pane. It
    // comes as a keyboard move, so the style rings the control from the start: keys pressed before the
    // sheet was read can be seen to land there. Qt marks the window only for a real Tab key or a
    // shortcut, so the mark is set here.
    if (QWidget* control = view->firstControl()) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        control->setFocus(Qt::TabFocusReason);
    }
    if (replaced) {
        // A replaced sheet runs none of its steps; it may be inside one of them right now.
        replaced->hide();
        replaced->deleteLater();
    }
}

void SheetHost::takeAway() {
    shownID_.reset();
    if (!view_) {
        QWidget::hide();
        return;
    }
    QWidget* focused = QApplication::focusWidget();
    const bool hadKeyboard = focused && isAncestorOf(focused);
    if (hadKeyboard)
        focused->clearFocus();
    view_->hide();
    view_->deleteLater();
    view_ = nullptr;
    QWidget::hide();
    // The window's mark of a keyboard move was the sheet's: a button clicked later is not ringed for it.
    if (!keyboardMarkBefore_)
        window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
    if (!hadKeyboard)
        return;
    // The keyboard goes back where it was, unless that was a terminal: keys typed into a pane always
    // reach the pane with the ring.
    QWidget* before = keyboardBefore_;
    keyboardBefore_ = nullptr;
    if (before && before->isVisible() && !model_.panes().paneForView(before)) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (const auto pane = state_.focusedPane())
        model_.claimFocusIfNeeded(*pane);
}

void SheetHost::placeCard() {
    if (!view_)
        return;
    const int available = std::max(0, width() - 24);
    const int cardWidth = std::min(available, std::max(minimumWidth, view_->contentWidth() + 2 * padding));
    const int inner = cardWidth - 2 * padding;
    const int contentHeight =
        view_->hasHeightForWidth() ? view_->heightForWidth(inner) : view_->sizeHint().height();
    const int cardHeight = std::min(std::max(0, height() - cardTop - 12), contentHeight + 2 * padding);
    card_->setGeometry((width() - cardWidth) / 2, cardTop, cardWidth, cardHeight);
}

void SheetHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(themePalette().theme.isDark ? 0.28f : 0.14f);
    painter.fillRect(rect(), dim);
}

void SheetHost::resizeEvent(QResizeEvent*) {
    placeCard();
}

bool SheetHost::eventFilter(QObject* watched, QEvent* event) {
    // The card follows its sheet's size as the sheet updates.
    if (watched == card_ && event->type() == QEvent::LayoutRequest)
        placeCard();
    return ChromeWidget::eventFilter(watched, event);
}

// Nothing behind the sheet is reached: the dim layer takes every pointer event and drop itself.
void SheetHost::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void SheetHost::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void SheetHost::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void SheetHost::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void SheetHost::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

void SheetHost::dragEnterEvent(QDragEnterEvent* event) {
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void SheetHost::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

void SheetHost::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

} // namespace ravlen
