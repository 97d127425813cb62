/*
 * Sizes and paints a key cap around its text. A new text changes the size hint as well as the
 * picture, so setText asks for both a new layout and a repaint.
 */
#include "Views/Kit/KeyCaps.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/Surfaces.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ravlen {

namespace {
constexpr double horizontalPadding = 5;
constexpr double verticalPadding = 1.5;
constexpr double keyCapCornerRadius = 4;
constexpr double fillOpacity = 0.08;

// Shared by sizeHint and paintEvent: measuring in one font and drawing in another would clip the
// text or leave it loose.
QFont capFont() {
    return Fonts::system(10, QFont::Medium);
}
} // namespace

KeyCaps::KeyCaps(QWidget* parent) : ChromeWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyCaps::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize KeyCaps::sizeHint() const {
    const QFontMetricsF metrics(capFont());
    // Rounded up so the text never loses a fraction of a pixel: an advance of 21.3 gives 31.3 with
    // its padding, hence 32.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * horizontalPadding)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding)));
}

void KeyCaps::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themePalette().primary(fillOpacity));
    painter.drawPath(Surfaces::roundedRect(rect(), keyCapCornerRadius));
    painter.setFont(capFont());
    painter.setPen(themePalette().secondaryText());
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace ravlen
