#pragma once
// Fixed layout numbers of the window views, in points.

#include <algorithm>

namespace ravlen {

namespace Radius {
inline constexpr double xs = 4;
inline constexpr double s = 6;
inline constexpr double m = 8;
inline constexpr double l = 10;
inline constexpr double xl = 14;

// The radius of a shape inset inside a rounded shape; never below 2 so nested corners stay rounded.
constexpr double inner(double outer, double inset) {
    return std::max(2.0, outer - inset);
}
} // namespace Radius

namespace Space {
inline constexpr double xxs = 2;
inline constexpr double xs = 4;
inline constexpr double s = 8;
inline constexpr double m = 12;
inline constexpr double l = 16;
inline constexpr double xl = 24;
} // namespace Space

namespace TypeScale {
inline constexpr double micro = 9;
inline constexpr double caption = 10;
inline constexpr double footnote = 11;
inline constexpr double body = 12;
inline constexpr double callout = 13;
inline constexpr double title = 15;
} // namespace TypeScale

namespace Metrics {
inline constexpr double tabBarHeight = 34;
inline constexpr double statusBarHeight = 24;
inline constexpr double paneHeaderHeight = 22;
inline constexpr double sidebarWidth = 232;
inline constexpr double cornerRadius = 8;
inline constexpr double paneGap = 1;
inline constexpr double cardGap = 6;
inline constexpr double inspectorWidth = 360;
inline constexpr double spacingXS = 4;
inline constexpr double spacingS = 8;
inline constexpr double spacingM = 12;
inline constexpr double spacingL = 16;
inline constexpr double minimumFontSize = 6;
inline constexpr double maximumFontSize = 72;
} // namespace Metrics

} // namespace ravlen
