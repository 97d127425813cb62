/*
 * Fixes the interface's shared sizes, radii, animation values and the stored names of the two
 * densities, so that a change to any value checked here has to be made on purpose.
 */
#include "DesignSystem/ChromeDensity.h"
#include "DesignSystem/DesignTokens.h"
#include "DesignSystem/MotionTokens.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

// The text must match exactly: a capital letter or an empty text yields no case instead of a
// default one.
TEST(ChromeDensity, IsStoredAsTheTextOfItsCase) {
    EXPECT_EQ(caseText(ChromeDensity::compact), "compact");
    EXPECT_EQ(caseText(ChromeDensity::expanded), "expanded");
    EXPECT_EQ(caseFromText<ChromeDensity>("expanded"), ChromeDensity::expanded);
    EXPECT_FALSE(caseFromText<ChromeDensity>("Expanded"));
    EXPECT_FALSE(caseFromText<ChromeDensity>(""));
    EXPECT_EQ(allCases<ChromeDensity>(), (std::array{ChromeDensity::compact, ChromeDensity::expanded}));
}

TEST(ChromeMetrics, GivesTheBarHeightsOfEachDensity) {
    EXPECT_EQ(ChromeMetrics::metrics(ChromeDensity::compact), (ChromeMetrics{38, 26, 24, 24}));
    EXPECT_EQ(ChromeMetrics::metrics(ChromeDensity::expanded), (ChromeMetrics{52, 38, 28, 28}));
    // The two bar heights must stay equal at each density, whatever the exact numbers above
    // become.
    for (ChromeDensity density : allCases<ChromeDensity>()) {
        ChromeMetrics metrics = ChromeMetrics::metrics(density);
        EXPECT_EQ(metrics.statusBarHeight, metrics.paneHeaderHeight);
    }
}

// The inner radius is the first argument less the second, with a floor of 2: 14 - 4 = 10, while 8
// - 7 = 1 and 4 - 10 = -6 both become 2.
TEST(Radius, InnerRadiusNeverDropsBelowTwo) {
    EXPECT_EQ(Radius::inner(8, 7), 2);
    EXPECT_EQ(Radius::inner(14, 4), 10);
    EXPECT_EQ(Radius::inner(4, 10), 2);
}

TEST(MotionSpec, SpringsGetSlowerAndMoreDampedFromSnappyToGentle) {
    EXPECT_EQ(MotionSpec::snappy, (SpringSpec{0.24, 0.86}));
    EXPECT_EQ(MotionSpec::smooth, (SpringSpec{0.34, 0.88}));
    EXPECT_EQ(MotionSpec::gentle, (SpringSpec{0.46, 0.92}));
    EXPECT_LT(MotionSpec::reducedDuration, MotionSpec::fadeDuration);
}

} // namespace
} // namespace ravlen
