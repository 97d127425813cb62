/*
 * Shows one symbol as a fixed-size widget that ignores the mouse. The setters store a value and
 * ask for a repaint, and the size also feeds the layout hint.
 */
#include "Views/Kit/SymbolView.h"

#include "Views/Kit/Symbols.h"

#include <QPainter>

#include <cmath>

namespace ravlen {

SymbolView::SymbolView(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const std::string& symbol) {
    if (symbol == symbol_) {
        return;
    }
    symbol_ = symbol;
    update();
}

void SymbolView::setColour(const QColor& colour) {
    if (colour == colour_) {
        return;
    }
    colour_ = colour;
    update();
}

void SymbolView::setPointSize(double points) {
    points_ = points;
    // The hint depends on the size, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize SymbolView::sizeHint() const {
    // Leaves a fifth more room than the glyph size: 12 gives 14.4, rounded up to 15.
    const int side = static_cast<int>(std::ceil(points_ * 1.2));
    return QSize(side, side);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Symbols::paint(painter, rect(), symbol_, colour_, points_);
}

} // namespace ravlen
