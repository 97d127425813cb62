#pragma once
// How tall the window chrome's bars are, and the sizes each density gives them.

#include "Support/CaseText.h"

#include <array>
#include <string_view>

namespace ravlen {

enum class ChromeDensity { compact, expanded };

template <> struct CaseNames<ChromeDensity> {
    static constexpr std::array<std::string_view, 2> names{"compact", "expanded"};
};

// Sizes in points.
struct ChromeMetrics {
    double titleBarHeight = 0;
    double tabHeight = 0;
    double statusBarHeight = 0;
    double paneHeaderHeight = 0;

    static constexpr ChromeMetrics metrics(ChromeDensity density) {
        return density == ChromeDensity::expanded ? ChromeMetrics{52, 38, 28, 28}
                                                  : ChromeMetrics{38, 26, 24, 24};
    }

    bool operator==(const ChromeMetrics&) const = default;
};

} // namespace ravlen
