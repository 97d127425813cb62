#pragma once
// Rectangles and sizes in points, with the semantics the layout and placement code rely on:
// standardised extents, intersections that are absent when nothing overlaps, containment with
// touching edges allowed and outward snapping to whole points.
//
// The type carries no orientation: pane canvases use it with y growing downward, window and display
// frames with y growing upward from the bottom-left corner of the primary display.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace ravlen {

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Equality is coordinate by coordinate; `sameArea` is the comparison of standardised forms.
    bool operator==(const Rect&) const = default;

    // The same area with non-negative width and height.
    Rect standardized() const {
        Rect result = *this;
        if (result.width < 0) {
            result.x += result.width;
            result.width = -result.width;
        }
        if (result.height < 0) {
            result.y += result.height;
            result.height = -result.height;
        }
        return result;
    }

    double minX() const { return standardized().x; }
    double minY() const { return standardized().y; }
    double maxX() const { return standardized().x + std::abs(width); }
    double maxY() const { return standardized().y + std::abs(height); }
    double absoluteWidth() const { return std::abs(width); }
    double absoluteHeight() const { return std::abs(height); }
    Size size() const { return {std::abs(width), std::abs(height)}; }

    bool sameArea(const Rect& other) const { return standardized() == other.standardized(); }

    // The overlap of two rectangles; absent when they do not meet. Rectangles that only touch give
    // an overlap of zero width or height.
    std::optional<Rect> intersection(const Rect& other) const {
        const double left = std::max(minX(), other.minX());
        const double right = std::min(maxX(), other.maxX());
        const double bottom = std::max(minY(), other.minY());
        const double top = std::min(maxY(), other.maxY());
        if (right < left || top < bottom) {
            return std::nullopt;
        }
        return Rect{left, bottom, right - left, top - bottom};
    }

    // Whether `other` lies inside this rectangle; shared edges count as inside.
    bool contains(const Rect& other) const {
        return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
               other.maxY() <= maxY();
    }

    // The smallest rectangle with whole-number edges that holds this one: the low edges go down and
    // the high edges go up, so a fractional rectangle grows by up to one point on each axis.
    Rect integral() const {
        const double left = std::floor(minX());
        const double bottom = std::floor(minY());
        const double right = std::ceil(maxX());
        const double top = std::ceil(maxY());
        return Rect{left, bottom, right - left, top - bottom};
    }
};

// Hash mixing shared by the records' hash functions.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Hashes a double so that values comparing equal hash alike (negative zero as zero).
std::size_t hashDouble(double value);

// Hashes the standardised form, so rectangles covering the same area hash alike.
std::size_t hashRect(const Rect& rect);

} // namespace ravlen
