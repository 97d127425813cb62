/*
 * Sizes and paints a small capsule holding a title and, when there is one, a dimmer shortcut
 * beside it. One measurement of the two strings drives everything: the size the widget gives
 * itself when its content is set, the capsule's place inside the margin, and the rectangles the
 * text is painted in. Change a font, padding or gap in the measuring and the painting together, or
 * the text no longer fits its capsule.
 */
#include "Views/Kit/RichTip.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/Surfaces.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ravlen {

namespace {
constexpr double horizontalPadding = 9;
constexpr double verticalPadding = 5;
constexpr double spacing = 6;
constexpr double shortcutOpacity = 0.65;
constexpr double borderOpacity = 0.12;
constexpr double shadowOpacity = 0.18;
constexpr double shadowRadius = 8;
constexpr QPointF shadowOffset{0, 3};
// Room around the capsule for the shadow.
constexpr double margin = shadowRadius + 3;

QFont titleFont() {
    return Fonts::system(11, QFont::Medium);
}
QFont shortcutFont() {
    return Fonts::system(10, QFont::Medium);
}

// The capsule's size without the shadow margin. A title 40 wide with a shortcut 20 wide gives 40 +
// 6 + 20 + 2 * 9 = 84; with an empty shortcut the gap goes too, leaving 58.
QSizeF capsuleSize(const QString& title, const QString& shortcut) {
    const QFontMetricsF titleMetrics(titleFont());
    double width = titleMetrics.horizontalAdvance(title);
    double height = titleMetrics.height();
    if (!shortcut.isEmpty()) {
        const QFontMetricsF shortcutMetrics(shortcutFont());
        width += spacing + shortcutMetrics.horizontalAdvance(shortcut);
        height = std::max(height, shortcutMetrics.height());
    }
    return {width + 2 * horizontalPadding, height + 2 * verticalPadding};
}
} // namespace

RichTip::RichTip(QWidget* parent) : ChromeWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

void RichTip::setContent(const QString& title, const QString& shortcut) {
    title_ = title;
    shortcut_ = shortcut;
    // The widget sizes itself here, so whoever places it by its size must do so after setting the
    // content.
    resize(sizeHint());
    update();
}

QSize RichTip::sizeHint() const {
    const QSizeF capsule = capsuleSize(title_, shortcut_);
    // Font metrics are fractional: rounding down would cut into the margin on the right and at the
    // bottom.
    return QSize(static_cast<int>(std::ceil(capsule.width() + 2 * margin)),
                 static_cast<int>(std::ceil(capsule.height() + 2 * margin)));
}

QRectF RichTip::capsuleRect() const {
    return QRectF(QPointF(margin, margin), capsuleSize(title_, shortcut_));
}

void RichTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;
    // With a blur of 8 the outermost layer reaches 4 past the capsule, and the offset moves it 3
    // down, so the shadow ends 7 below the capsule, inside the margin of 11.
    Surfaces::paintShadow(painter, capsule, radius, QColor(0, 0, 0, static_cast<int>(255 * shadowOpacity)),
                          shadowRadius, shadowOffset);
    Surfaces::paintFloatingSurface(painter, capsule, radius, themePalette(),
                                   themePalette().primary(borderOpacity));

    // Taking the padding off again leaves just the measured text, so what remains after title and
    // gap is the shortcut's own width.
    const QRectF content =
        capsule.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    painter.setPen(themePalette().primary());
    painter.setFont(titleFont());
    const double titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(title_);
    painter.drawText(QRectF(content.left(), content.top(), titleWidth, content.height()), Qt::AlignVCenter,
                     title_);
    if (!shortcut_.isEmpty()) {
        painter.setFont(shortcutFont());
        painter.setPen(themePalette().primary(shortcutOpacity));
        const QRectF shortcutRect(content.left() + titleWidth + spacing, content.top(),
                                  content.width() - titleWidth - spacing, content.height());
        painter.drawText(shortcutRect, Qt::AlignVCenter, shortcut_);
    }
}

} // namespace ravlen
