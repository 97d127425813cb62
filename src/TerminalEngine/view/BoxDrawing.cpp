/*
 * Turns one code point into filled rectangles or stroked paths placed by the cell's geometry. draw
 * sends U+2580 and above to drawBlock; for the rest it works out line widths and a centre, and
 * drawLines picks arcs, diagonals, dashes or up to four separate arms. Nothing is kept between
 * calls, and the functions that change the painter's pen or hints save and restore it. The code
 * point indexes the tables unchecked, so callers must first make sure that handles() accepts it.
 */
#include "TerminalEngine/view/BoxDrawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace ravlen::boxdrawing {
namespace {

// Arms of U+2500-U+257F as four digits up, right, down, left: 0 none, 1 light, 2 heavy, 3 double.
// Dashed lines, arcs and diagonals carry their plain shape here and are special-cased below.
constexpr std::array<const char*, 128> arms = {
    "0101", "0202", "1010", "2020", "0101", "0202", "1010", "2020", // 2500-2507
    "0101", "0202", "1010", "2020", "0110", "0210", "0120", "0220", // 2508-250F
    "0011", "0012", "0021", "0022", "1100", "1200", "2100", "2200", // 2510-2517
    "1001", "1002", "2001", "2002", "1110", "1210", "2110", "1120", // 2518-251F
    "2120", "2210", "1220", "2220", "1011", "1012", "2011", "1021", // 2520-2527
    "2021", "2012", "1022", "2022", "0111", "0112", "0211", "0212", // 2528-252F
    "0121", "0122", "0221", "0222", "1101", "1102", "1201", "1202", // 2530-2537
    "2101", "2102", "2201", "2202", "1111", "1112", "1211", "1212", // 2538-253F
    "2111", "1121", "2121", "2112", "2211", "1122", "1221", "2212", // 2540-2547
    "1222", "2122", "2221", "2222", "0101", "0202", "1010", "2020", // 2548-254F
    "0303", "3030", "0310", "0130", "0330", "0013", "0031", "0033", // 2550-2557
    "1300", "3100", "3300", "1003", "3001", "3003", "1310", "3130", // 2558-255F
    "3330", "1013", "3031", "3033", "0313", "0131", "0333", "1303", // 2560-2567
    "3101", "3303", "1313", "3131", "3333", "0110", "0011", "1001", // 2568-256F
    "1100", "0000", "0000", "0000", "0001", "1000", "0100", "0010", // 2570-2577
    "0002", "2000", "0200", "0020", "0201", "1020", "0102", "2010", // 2578-257F
};

// Line widths and the centre shared by the line shapes. A stroke of width n starts at centreX - n
// / 2 (or centreY - n / 2), which puts light and heavy lines on the same axis.
struct Geometry {
    QRect cell;
    int light;
    int heavy;
    int centreX;
    int centreY;
};

// Width of a single stroke. A double line (3) gets the light width, because each of its two
// strokes is a light one.
int thickness(const Geometry& g, int weight) {
    return weight == 2 ? g.heavy : g.light;
}

// How many dashes a dashed line has, or 0 for a solid line.
int dashCount(char32_t codepoint) {
    switch (codepoint) {
    case 0x2504:
    case 0x2505:
    case 0x2506:
    case 0x2507:
        return 3;
    case 0x2508:
    case 0x2509:
    case 0x250A:
    case 0x250B:
        return 4;
    case 0x254C:
    case 0x254D:
    case 0x254E:
    case 0x254F:
        return 2;
    default:
        return 0;
    }
}

// Splits the cell into equal sections, each a dash followed by its gap. With a width of 10 and 3
// dashes the sections are 0-3, 3-6 and 6-10, each with a gap of 1, so the dashes are 2, 2 and 3
// pixels long. Ending on a gap keeps the last dash apart from the first one of the next cell.
void drawDashed(QPainter& painter, const Geometry& g, bool horizontal, int weight, int dashes,
                const QColor& colour) {
    const int width = thickness(g, weight);
    const QRect& cell = g.cell;
    const int length = horizontal ? cell.width() : cell.height();
    for (int dash = 0; dash < dashes; ++dash) {
        const int start = dash * length / dashes;
        const int end = (dash + 1) * length / dashes;
        const int gap = std::max(1, (end - start) / 3);
        if (horizontal)
            painter.fillRect(cell.left() + start, g.centreY - width / 2, end - start - gap, width, colour);
        else
            painter.fillRect(g.centreX - width / 2, cell.top() + start, width, end - start - gap, colour);
    }
}

// One arm from the centre to an edge. Single-weight arms reach past the centre by half the widest crossing
// arm so joints are solid; double arms are two light lines either side of the centre line.
void drawArm(QPainter& painter, const Geometry& g, int direction, int weight, int crossing,
             const QColor& colour) {
    const QRect& cell = g.cell;
    // Half the crossing width, rounded up: 3 gives 2. Rounded down, a crossing line of 1 would
    // give 0, and the up and left arms, whose far end is exclusive, would stop short of the centre
    // pixel. Without a crossing line the reach is 0 and opposite arms just meet.
    const int reach = crossing / 2 + (crossing % 2);
    auto segment = [&](int offset, int width) {
        switch (direction) {
        case 0: // up
            painter.fillRect(g.centreX - width / 2 + offset, cell.top(), width,
                             g.centreY + reach - cell.top(), colour);
            break;
        case 1: // right
            painter.fillRect(g.centreX - reach, g.centreY - width / 2 + offset,
                             cell.right() + 1 - g.centreX + reach, width, colour);
            break;
        case 2: // down
            painter.fillRect(g.centreX - width / 2 + offset, g.centreY - reach, width,
                             cell.bottom() + 1 - g.centreY + reach, colour);
            break;
        default: // left
            painter.fillRect(cell.left(), g.centreY - width / 2 + offset, g.centreX + reach - cell.left(),
                             width, colour);
            break;
        }
    };
    // Two light strokes with a light-wide space between them: with light = 1 they lie one pixel
    // either side of the centre, three pixels in all.
    if (weight == 3) {
        segment(-g.light, g.light);
        segment(g.light, g.light);
    } else {
        segment(0, thickness(g, weight));
    }
}

// A straight piece from one edge, a quadratic curve with the centre as its control point, and a
// straight piece to the other edge. In a 10 by 20 cell the radius is 5, so the longer vertical
// side keeps a straight run. The default case is U+2570, joining top and right.
void drawArc(QPainter& painter, const Geometry& g, char32_t codepoint, const QColor& colour) {
    const QRect& cell = g.cell;
    // A pen is centred on its path, so an odd width needs the half pixel to cover the same whole
    // pixels as the rectangles of drawArm in neighbouring cells.
    const double cx = g.centreX + (g.light % 2 ? 0.5 : 0.0);
    const double cy = g.centreY + (g.light % 2 ? 0.5 : 0.0);
    const double radius = std::min(cell.width(), cell.height()) / 2.0;
    const double left = cell.left();
    const double right = cell.right() + 1;
    const double top = cell.top();
    const double bottom = cell.bottom() + 1;
    QPainterPath path;
    switch (codepoint) {
    case 0x256D:
        path.moveTo(cx, bottom);
        path.lineTo(cx, cy + radius);
        path.quadTo(cx, cy, cx + radius, cy);
        path.lineTo(right, cy);
        break;
    case 0x256E:
        path.moveTo(cx, bottom);
        path.lineTo(cx, cy + radius);
        path.quadTo(cx, cy, cx - radius, cy);
        path.lineTo(left, cy);
        break;
    case 0x256F:
        path.moveTo(cx, top);
        path.lineTo(cx, cy - radius);
        path.quadTo(cx, cy, cx - radius, cy);
        path.lineTo(left, cy);
        break;
    default:
        path.moveTo(cx, top);
        path.lineTo(cx, cy - radius);
        path.quadTo(cx, cy, cx + radius, cy);
        path.lineTo(right, cy);
        break;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, g.light, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void drawDiagonals(QPainter& painter, const Geometry& g, char32_t codepoint, const QColor& colour) {
    const QRectF cell(g.cell);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, g.light, Qt::SolidLine, Qt::FlatCap));
    // U+2573, the cross, passes both tests and gets both strokes.
    if (codepoint != 0x2572)
        painter.drawLine(cell.topRight() + QPointF(1, 0), cell.bottomLeft() + QPointF(0, 1));
    if (codepoint != 0x2571)
        painter.drawLine(cell.topLeft(), cell.bottomRight() + QPointF(1, 1));
    painter.restore();
}

// Arcs and diagonals must be taken out first: the table holds square corners for the arcs and no
// arms at all for the diagonals. Dashed lines use it only for their direction and weight.
void drawLines(QPainter& painter, const Geometry& g, char32_t codepoint, const QColor& colour) {
    if (codepoint >= 0x256D && codepoint <= 0x2570)
        return drawArc(painter, g, codepoint, colour);
    if (codepoint >= 0x2571 && codepoint <= 0x2573)
        return drawDiagonals(painter, g, codepoint, colour);
    const char* spec = arms[codepoint - 0x2500];
    const std::array<int, 4> weight = {spec[0] - '0', spec[1] - '0', spec[2] - '0', spec[3] - '0'};
    if (const int dashes = dashCount(codepoint)) {
        const bool horizontal = weight[1] != 0;
        return drawDashed(painter, g, horizontal, horizontal ? weight[1] : weight[0], dashes, colour);
    }
    // Full width of an arm, with a double one counted as two strokes and the space between. Each
    // arm is then given the wider of the two arms that cross it, so it reaches through the joint.
    auto width = [&](int w) { return w == 0 ? 0 : w == 3 ? 3 * g.light : thickness(g, w); };
    const int vertical = std::max(width(weight[0]), width(weight[2]));
    const int horizontalWidth = std::max(width(weight[1]), width(weight[3]));
    for (int direction = 0; direction < 4; ++direction) {
        if (weight[direction] == 0)
            continue;
        const bool isVertical = direction % 2 == 0;
        drawArm(painter, g, direction, weight[direction], isVertical ? horizontalWidth : vertical, colour);
    }
}

void drawBlock(QPainter& painter, const QRect& cell, char32_t codepoint, const QColor& colour) {
    const int x = cell.left();
    const int y = cell.top();
    const int w = cell.width();
    const int h = cell.height();
    // Rounds to the nearest pixel: in a height of 20, one eighth is 3 and eight eighths are
    // exactly 20.
    auto eighthsHigh = [&](int n) { return (h * n + 4) / 8; };
    auto eighthsWide = [&](int n) { return (w * n + 4) / 8; };
    // Rounds down where the lower half, U+2584, rounds up, so the two fill an odd height: 19
    // splits into 9 and 10.
    if (codepoint == 0x2580)
        return painter.fillRect(x, y, w, h / 2, colour);
    if (codepoint >= 0x2581 && codepoint <= 0x2588) {
        const int height = eighthsHigh(int(codepoint - 0x2580));
        return painter.fillRect(x, y + h - height, w, height, colour);
    }
    // These run from wide to narrow: U+2589 is seven eighths, U+258F one.
    if (codepoint >= 0x2589 && codepoint <= 0x258F)
        return painter.fillRect(x, y, eighthsWide(int(0x2590 - codepoint)), h, colour);
    if (codepoint == 0x2590)
        return painter.fillRect(x + w / 2, y, w - w / 2, h, colour);
    if (codepoint >= 0x2591 && codepoint <= 0x2593) {
        QColor shade = colour;
        // One, two or three quarters of the colour's own alpha, so a translucent colour stays
        // proportionally translucent.
        shade.setAlphaF(colour.alphaF() * (codepoint - 0x2590) / 4.0);
        return painter.fillRect(cell, shade);
    }
    if (codepoint == 0x2594)
        return painter.fillRect(x, y, w, eighthsHigh(1), colour);
    if (codepoint == 0x2595)
        return painter.fillRect(x + w - eighthsWide(1), y, eighthsWide(1), h, colour);
    // Quadrants: bit 1 upper left, 2 upper right, 4 lower left, 8 lower right.
    static constexpr std::array<int, 10> quadrants = {4,         8,         1, 1 | 4 | 8, 1 | 8,
                                                      1 | 2 | 4, 1 | 2 | 8, 2, 2 | 4,     2 | 4 | 8};
    // Only U+2596 to U+259F get this far, which are indices 0 to 9. The right and lower quadrants
    // take the odd pixel, so the four tile the cell.
    const int bits = quadrants[codepoint - 0x2596];
    const int halfW = w / 2;
    const int halfH = h / 2;
    if (bits & 1)
        painter.fillRect(x, y, halfW, halfH, colour);
    if (bits & 2)
        painter.fillRect(x + halfW, y, w - halfW, halfH, colour);
    if (bits & 4)
        painter.fillRect(x, y + halfH, halfW, h - halfH, colour);
    if (bits & 8)
        painter.fillRect(x + halfW, y + halfH, w - halfW, h - halfH, colour);
}

} // namespace

void draw(QPainter& painter, const QRect& cell, char32_t codepoint, const QColor& colour,
          int lightThickness) {
    if (codepoint >= 0x2580)
        return drawBlock(painter, cell, codepoint, colour);
    // At least one pixel, so that a thickness of 0 still shows a line.
    const int light = std::max(1, lightThickness);
    // The light / 2 added here is taken off again when a stroke is placed: width 10 and light 2
    // give a centre of 5 and a stroke over pixels 4 and 5.
    const Geometry g{cell, light, light * 2, cell.left() + (cell.width() - light) / 2 + light / 2,
                     cell.top() + (cell.height() - light) / 2 + light / 2};
    drawLines(painter, g, codepoint, colour);
}

} // namespace ravlen::boxdrawing
