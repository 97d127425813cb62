/*
 * Paints one palette entry straight from stored fields, with a key cap child as its only nested
 * widget. The setters store content, colours and selection, and paintEvent reads them back on the
 * next repaint. Selection is kept twice: a flag that flips at once and picks the icon colours and
 * title weight, and a progress value that an animation moves between 0 and 1 to fade the fill. A
 * left press is passed on as a signal.
 */
#include "Views/Palette/PaletteRowView.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/KeyCaps.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/Symbols.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace ravlen {

namespace {
constexpr double horizontalPadding = 10;
constexpr double spacing = 10;
constexpr double plateSide = 24;
constexpr double plateRadius = 6;
constexpr double rowRadius = 8;
constexpr double iconPoints = 12;
} // namespace

PaletteRowView::PaletteRowView(QWidget* parent) : QWidget(parent) {
    setFixedHeight(rowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_NoSystemBackground);
    shortcut_ = new KeyCaps(this);
    shortcut_->hide();
    animation_ = new QVariantAnimation(this);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
}

QColor PaletteRowView::selectionFill(const WindowColours& palette, bool selected) {
    if (!selected)
        return Qt::transparent;
    return palette.primary(palette.theme.isHighContrast ? 0.22 : 0.12);
}

// Replaces every content field, so a reused row keeps nothing of its earlier entry; an entry
// without a shortcut hides the caps. Selection is left as it was.
void PaletteRowView::setContent(const PaletteItem& item) {
    id_ = item.id;
    icon_ = item.icon;
    title_ = QString::fromStdString(item.title);
    subtitle_ = QString::fromStdString(item.subtitle);
    shortcut_->setText(QString::fromStdString(item.shortcut));
    shortcut_->setVisible(!item.shortcut.empty());
    setAccessibleName(title_);
    setAccessibleDescription(subtitle_);
    // Placement reads the caps' size hint, so it follows the new text.
    placeShortcut();
    update();
}

void PaletteRowView::setSelected(bool selected) {
    // Setting the same value again must not restart a fade that is under way.
    if (selected == selected_)
        return;
    selected_ = selected;
    // Starts from the current progress, so a row deselected at 0.4 fades back from 0.4 instead of
    // jumping to 1 first.
    Animations::run(*animation_, progress_, selected ? 1.0 : 0.0,
                    Animations::animation(motion_, MotionSpec::snappy));
}

void PaletteRowView::setThemePalette(const WindowColours& palette) {
    palette_ = palette;
    shortcut_->setThemePalette(palette);
    update();
}

void PaletteRowView::resizeEvent(QResizeEvent*) {
    placeShortcut();
}

void PaletteRowView::placeShortcut() {
    const QSize size = shortcut_->sizeHint();
    // No layout manages the caps, so content changes and resizes both come here. In a row 580
    // wide, caps 40 wide start at 580 - 10 - 40 = 530.
    shortcut_->setGeometry(width() - static_cast<int>(horizontalPadding) - size.width(),
                           (height() - size.height()) / 2, size.width(), size.height());
}

void PaletteRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Takes the lit fill even when the row is not selected, because a deselected row still has to
    // fade out. At progress 0.5 an opacity of 0.12 becomes 0.06.
    QColor fill = selectionFill(palette_, true);
    fill.setAlphaF(fill.alphaF() * static_cast<float>(progress_));
    painter.setBrush(fill);
    painter.drawPath(Surfaces::roundedRect(rect(), rowRadius));

    // In a row 36 high the plate starts at y 6 and spans x 10 to 34, which puts the text at 44.
    const QRectF plate(horizontalPadding, (height() - plateSide) / 2, plateSide, plateSide);
    painter.setBrush(selected_ ? palette_.accent(0.16) : palette_.primary(0.08));
    painter.drawPath(Surfaces::roundedRect(plate, plateRadius));
    Symbols::paint(painter, plate, icon_, selected_ ? palette_.accent() : palette_.secondaryText(),
                   iconPoints);

    const double textLeft = plate.right() + spacing;
    double textRight = width() - horizontalPadding;
    // Hidden caps keep their old geometry, so they must not limit the text.
    if (shortcut_->isVisible())
        textRight = shortcut_->geometry().left() - spacing;
    // In a very narrow row the right edge can fall left of the text's start; the width then stays
    // at 0.
    const double textWidth = std::max(0.0, textRight - textLeft);

    const QFont titleFont = Fonts::system(13, selected_ ? QFont::Medium : QFont::Normal);
    const QFont subtitleFont = Fonts::system(10);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // Title and subtitle are centred as one block with 1 point between them; without a subtitle
    // the title is centred alone.
    const double textHeight =
        titleMetrics.height() + (subtitle_.isEmpty() ? 0 : 1 + subtitleMetrics.height());
    double top = (height() - textHeight) / 2;

    painter.setFont(titleFont);
    painter.setPen(palette_.primary());
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    if (!subtitle_.isEmpty()) {
        top += titleMetrics.height() + 1;
        painter.setFont(subtitleFont);
        painter.setPen(palette_.secondaryText());
        painter.drawText(QRectF(textLeft, top, textWidth, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
    }
}

void PaletteRowView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    emit clicked();
}

} // namespace ravlen
