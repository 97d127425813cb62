#pragma once
// The icons. Views and the action catalogue name icons by their design names ("xmark",
// "dot.radiowaves.left.and.right"); one table maps each name to a glyph of the Material Icons font, which
// is painted as text, so an icon takes any colour.

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>

#include <optional>
#include <string_view>
#include <vector>

class QPainter;

namespace ravlen::Symbols {

// The glyph's code point, or none for a name the table does not know.
std::optional<char16_t> glyph(std::string_view name);
// Every name in the table, in table order.
std::vector<std::string_view> names();

// The icon font at a pixel size; the family is "Material Icons" (fonts-material-design-icons-iconfont).
QFont font(double pixelSize);
bool fontAvailable();

// Draws the icon centred in `rect`; an unknown name draws nothing.
void paint(QPainter& painter, const QRectF& rect, std::string_view name, const QColor& colour,
           double pixelSize);
// The icon alone on a transparent square of `pixelSize`, for menus and actions.
QPixmap pixmap(std::string_view name, const QColor& colour, double pixelSize, double devicePixelRatio = 1.0);

} // namespace ravlen::Symbols
