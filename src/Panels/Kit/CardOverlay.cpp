/*
 * Lays a sheet in a card over a dimmed window. The constructor puts the sheet into the card,
 * watches both the window and the card through one event filter and gives the keyboard to the
 * sheet's first control. After that, place() works out the card's rectangle again whenever the
 * window is resized or the card's layout asks for it. The destructor hands the keyboard back to
 * the widget that had it before.
 */
#include "Panels/Kit/CardOverlay.h"

#include "Views/Kit/Surfaces.h"
#include "Views/Sheets/SheetView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

class Card final : public QWidget {
public:
    Card(QWidget* parent, const WindowColours& palette) : QWidget(parent), palette_(palette) {
        // The corners outside the rounded shape are never painted here, so the dim layer shows
        // through them.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel comes off each side: a card of 400 by 200 draws a shape of 399 by 199
        // starting at 0.5, 0.5.
        const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(palette_.theme.background));
        painter.drawPath(Surfaces::roundedRect(shape, 12));
        Surfaces::strokeInside(painter, shape, 12, palette_.hairline());
    }

private:
    WindowColours palette_;
};

} // namespace

CardOverlay::CardOverlay(QWidget& window, SheetView* sheet, int cardWidth, const WindowColours& palette)
    : QWidget(&window), card_(new Card(this, palette)), sheet_(sheet), cardWidth_(cardWidth),
      palette_(palette) {
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("CardOverlay"));
    // Read before the sheet's control takes the focus below, or the overlay would remember a
    // widget of its own.
    keyboardBefore_ = QApplication::focusWidget();
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(sheet);
    sheet->setThemePalette(palette);
    window.installEventFilter(this);
    card_->installEventFilter(this);
    // The overlay needs its size before place() runs, because the card is measured against it.
    setGeometry(window.rect());
    show();
    raise();
    place();
    if (QWidget* control = sheet->firstControl())
        control->setFocus(Qt::OtherFocusReason);
}

// The remembered widget may have been deleted meanwhile, which leaves the pointer null. One inside
// the overlay is passed over, as it is about to be destroyed too.
CardOverlay::~CardOverlay() {
    // The keyboard goes back where it was when that is still on screen.
    if (keyboardBefore_ && keyboardBefore_->isVisible() && !isAncestorOf(keyboardBefore_))
        keyboardBefore_->setFocus(Qt::OtherFocusReason);
}

void CardOverlay::place() {
    // The pointer turns null once the sheet is deleted, and a resize can still arrive after that.
    if (!sheet_)
        return;
    // At least 12 pixels stay free on either side: a window 400 wide cuts a card of 420 down to
    // 376, placed at x = 12.
    const int width = std::min(std::max(0, this->width() - 24), cardWidth_);
    const int inner = width - 2 * padding;
    // Wrapped text gets taller as it gets narrower, so the height is asked for at the width inside
    // the padding.
    const int content =
        sheet_->hasHeightForWidth() ? sheet_->heightForWidth(inner) : sheet_->sizeHint().height();
    // In a window 300 high the card gets at most 300 - 44 - 12 = 244, however tall its content is.
    const int height = std::min(std::max(0, this->height() - cardTop - 12), content + 2 * padding);
    card_->setGeometry((this->width() - width) / 2, cardTop, width, height);
}

bool CardOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    } else if (watched == card_ && event->type() == QEvent::LayoutRequest) {
        // The sheet may now want another height. Setting an unchanged rectangle does nothing, so
        // this settles.
        place();
    }
    return QWidget::eventFilter(watched, event);
}

bool CardOverlay::event(QEvent* event) {
    // A chord typed in the card becomes a key press for the card instead of a window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void CardOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(palette_.theme.isDark ? 0.28f : 0.14f);
    painter.fillRect(rect(), dim);
}

// Nothing behind the card is reached while it shows.
void CardOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void CardOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void CardOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void CardOverlay::wheelEvent(QWheelEvent* event) {
    event->accept();
}

void CardOverlay::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

} // namespace ravlen
