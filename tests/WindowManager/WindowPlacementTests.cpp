/*
 * Checks the steps that turn a saved or missing window frame into a place on the present displays.
 * Some tests choose a display: by saved reference, by slot, by overlap or as the fallback. Others
 * work on rectangles: reachability, clamping, cascading, stepping off taken corners and scaling
 * between displays. The last test runs resolve, whose results show these rules combined.
 * Coordinates have y growing upwards, so a window's top left corner is at x and y plus height, and
 * fractional edges snap outwards to whole points.
 */
#include "WindowManager/PlacementEngine.h"
#include "WindowManager/TestScreens.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace PlacementEngine;

using test::laptop;

// A vector of doubles gives the test library something it can print, for the failure messages.
std::string describe(const Rect& rect) {
    return ::testing::PrintToString(std::vector<double>{rect.x, rect.y, rect.width, rect.height});
}

TEST(PlacementEngine, FallbackIsThePrimaryElseTheFirstDisplay) {
    const ScreenDescriptor first(1, "A", {0, 0, 100, 100}, 1, false);
    const ScreenDescriptor second(2, "B", {100, 0, 100, 100}, 1, true);
    EXPECT_FALSE(fallbackScreen({}));
    EXPECT_EQ(fallbackScreen(std::vector{first, second})->id, 2u);
    // With no primary display left, the first in the list is taken.
    ScreenDescriptor notMain = second;
    notMain.isMain = false;
    EXPECT_EQ(fallbackScreen(std::vector{first, notMain})->id, 1u);
}

TEST(PlacementEngine, MatchPrefersTheNumberThenNameAndSize) {
    const ScreenReference saved{5, "Studio", {1440, 0, 2560, 1440}, false};
    const ScreenDescriptor sameNumber(5, "Other", {1440, 0, 2560, 1440}, 2, false);
    const ScreenDescriptor movedNumber(5, "Other", {-2560, 0, 2560, 1440}, 2, false);
    const ScreenDescriptor sameNameElsewhere(9, "Studio", {0, 900, 2560, 1440}, 2, false);
    const ScreenDescriptor sameNameOtherSize(9, "Studio", {1440, 0, 1920, 1080}, 1, false);
    struct Case {
        const char* name;
        std::vector<ScreenDescriptor> screens;
        std::optional<std::uint32_t> id;
        PlacementReason reason;
    };
    // The number wins even when the name differs, and even when a display with the right name and
    // size comes earlier in the list. A changed frame then alters just the reason. A name match
    // needs the same size too, but not the same position. The reason in rows without a match is a
    // filler that the loop doesn't compare.
    const std::vector<Case> cases{
        {"same number and frame", {laptop, sameNumber}, 5, PlacementReason::sameScreen},
        {"same number, moved, even with a name match",
         {sameNameElsewhere, movedNumber},
         5,
         PlacementReason::screenGeometryChanged},
        {"name and size", {laptop, sameNameElsewhere}, 9, PlacementReason::matchedByName},
        {"name with another size", {laptop, sameNameOtherSize}, std::nullopt, PlacementReason::sameScreen},
        {"no displays", {}, std::nullopt, PlacementReason::sameScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = match(saved, c.screens);
        ASSERT_EQ(found.has_value(), c.id.has_value());
        if (found) {
            EXPECT_EQ(found->screen.id, *c.id);
            EXPECT_EQ(found->reason, c.reason);
        }
    }
}

TEST(PlacementEngine, SlotsCountFromTheFallbackThenLeftToRight) {
    const ScreenDescriptor right(3, "R", {1440, 0, 1920, 1080}, 1, false);
    const ScreenDescriptor main(1, "M", {0, 0, 1440, 900}, 2, true);
    const ScreenDescriptor left(2, "L", {-1920, 0, 1920, 1080}, 1, false);
    const std::vector<ScreenDescriptor> screens{right, main, left};
    // The list is deliberately out of order. Slot 0 is the primary display, then come the others
    // by left edge: -1920 before 1440. Slots past the end take the last display and negative ones
    // the first.
    const std::vector<std::pair<std::int64_t, std::uint32_t>> cases{{0, 1}, {1, 2}, {2, 3}, {7, 3}, {-1, 1}};
    for (const auto& [slot, id] : cases) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(screenForSlot(slot, screens)->id, id);
    }
    EXPECT_FALSE(screenForSlot(0, {}));

    const ScreenDescriptor upper(4, "U", {1440, 1080, 1920, 1080}, 1, false);
    const std::vector<ScreenDescriptor> stacked{main, upper, right};
    EXPECT_EQ(screenForSlot(1, stacked)->id, 3u); // equal left edges: the lower one first
    EXPECT_EQ(screenForSlot(2, stacked)->id, 4u);
}

TEST(PlacementEngine, ScreenContainingPicksTheLargestOverlap) {
    const ScreenDescriptor left(1, "L", {0, 0, 1000, 1000}, 1, true);
    const ScreenDescriptor right(2, "R", {1000, 0, 1000, 1000}, 1, false);
    const std::vector<ScreenDescriptor> screens{left, right};
    struct Case {
        const char* name;
        Rect window;
        std::optional<std::uint32_t> id;
    };
    // The window at 800 has 200 points on each side, so the order of the list decides. Touching an
    // edge gives an overlap of no area, which counts as being on no display.
    const std::vector<Case> cases{
        {"equal halves: the earlier wins", {800, 100, 400, 300}, 1},
        {"more on the left", {700, 100, 400, 300}, 1},
        {"wholly on the right", {1100, 100, 400, 300}, 2},
        {"touching the right edge only", {2000, 100, 400, 300}, std::nullopt},
        {"touching the top only", {0, 1000, 400, 300}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = screenContaining(c.window, screens);
        EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.id);
    }
}

TEST(PlacementEngine, ReachabilityNeedsEnoughOfTheTitleBar) {
    const std::vector<ScreenDescriptor> screens{
        ScreenDescriptor(1, "M", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2, true)};
    struct Case {
        Rect frame;
        bool reachable;
    };
    // The title bar is at the top of the frame, so a frame reaching up to 1400 on this display is
    // out of reach however much of its body shows. Across, 120 points must show, or the whole
    // width if the window is narrower than that: 100 points from 1340 just fit, from 1341 one is
    // lost.
    const std::vector<Case> cases{
        {{100, 800, 1000, 600}, false},                                   // title bar above the top
        {{1321, 100, 1000, 600}, false},                                  // 119 points of strip
        {{1320, 100, 1000, 600}, true},                                   // 120 points
        {{1340, 100, 100, 600}, true},                                    // the whole narrow width
        {{1341, 100, 100, 600}, false},  {{100, -572.5, 800, 600}, true}, // 27.5 points high
        {{100, -573, 800, 600}, false},  {{100, 100, 800, 600}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.frame));
        EXPECT_EQ(isReachable(c.frame, screens), c.reachable);
    }
    EXPECT_FALSE(isReachable({100, 100, 800, 600}, {}));
}

TEST(PlacementEngine, ClampKeepsAMinimumSizeInsideTheBoundsAndSnaps) {
    struct Case {
        Rect frame;
        Rect bounds;
        Rect expected;
    };
    // The size is raised to 480 by 300 first, then cut to the bounds, so bounds smaller than the
    // minimum win. The position moves last: 1000 + 800 passes 1440, so x becomes 640. In the
    // fractional row the right edge 900.25 snaps to 901 and the left to 100, hence a width of 801.
    const std::vector<Case> cases{
        {{-300, 500, 400, 200}, {0, 0, 1440, 875}, {0, 500, 480, 300}},
        {{10, 10, 1000, 800}, {0, 0, 400, 250}, {0, 0, 400, 250}},
        {{100.25, 99.5, 800, 600.5}, {0, 0, 1440, 875}, {100, 99, 801, 601}},
        {{1000, 700, 800, 600}, {0, 0, 1440, 875}, {640, 275, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.frame) + " in " + describe(c.bounds));
        EXPECT_EQ(clamp(c.frame, c.bounds), c.expected);
    }
}

TEST(PlacementEngine, NewWindowsCascadeAndWrap) {
    struct Case {
        Rect visible;
        std::int64_t index;
        Rect expected;
    };
    // The first window is centred and each next one goes 26 right and 26 down. The space below the
    // centred window sets the wrap: 97.5 points hold three whole steps, so index 3 returns to the
    // start, while 367.5 points hold fourteen. On a display smaller than the default size the
    // window fills it, whatever the index.
    const std::vector<Case> cases{
        {{0, 0, 1440, 875}, 0, {200, 97, 1040, 681}},   {{0, 0, 1440, 875}, 1, {226, 71, 1040, 681}},
        {{0, 0, 1440, 875}, 2, {252, 45, 1040, 681}},   {{0, 0, 1440, 875}, 3, {200, 97, 1040, 681}},
        {{0, 0, 2560, 1415}, 3, {838, 289, 1040, 681}}, {{0, 0, 2560, 1415}, 14, {760, 367, 1040, 681}},
        {{0, 0, 800, 575}, 0, {0, 0, 800, 575}},        {{0, 0, 800, 575}, 5, {0, 0, 800, 575}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.visible) + " index " + std::to_string(c.index));
        const ScreenDescriptor screen(1, "M", c.visible, 1, true);
        EXPECT_EQ(frameForNewWindow(screen, defaultWindowSize, c.index), c.expected);
    }
}

TEST(PlacementEngine, ANewWindowStepsOffTheCornersOfOpenWindowsWithinTheVisibleFrame) {
    const Rect visible{0, 0, 1440, 875};
    const Rect centred{200, 97, 1040, 681};
    struct Case {
        const char* name;
        Rect frame;
        std::vector<Rect> taken;
        Rect expected;
    };
    // Windows collide when their top left corners coincide, whatever their size: 178 + 600 and 97
    // + 681 are both 778. Stepping repeats until the corner is free.
    const std::vector<Case> cases{
        {"nothing open", centred, {}, centred},
        {"another corner", centred, {{100, 50, 1040, 681}}, centred},
        {"same corner, other size", centred, {{200, 178, 600, 600}}, {226, 71, 1040, 681}},
        {"two steps", centred, {centred, {226, 71, 1040, 681}}, {252, 45, 1040, 681}},
        // A frame filling the visible frame shrinks by the step rather than leave it.
        {"filling the display", visible, {visible}, {26, 0, 1414, 849}},
        // No room for even half of the window past the last step: back to the top left.
        {"out of room", {1400, 0, 40, 875}, {{1400, 0, 40, 875}}, {0, 0, 40, 875}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clearOf(c.frame, c.taken, visible), c.expected);
    }
}

TEST(PlacementEngine, MoveKeepsTheRelativePlaceAndSize) {
    const ScreenDescriptor wide(2, "W", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}, 1, false);
    const ScreenDescriptor laptop16(3, "L", {0, 0, 1728, 1117}, {0, 0, 1728, 1085}, 2, true);
    struct Case {
        Rect from;
        const ScreenDescriptor& to;
        Rect expected;
    };
    // Distances are scaled from the old frame to the new visible frame: 100 of 1440 becomes 133.3
    // of 1920, added to the left edge 1440. Vertically 100 to 700 of 900 becomes 117.2 to 820.6 of
    // 1055, which snaps to 117 and 821. An old frame without width can't be scaled from, so the
    // window gets the default centred place.
    const std::vector<Case> cases{
        {{0, 0, 1440, 900}, wide, {1573, 117, 1067, 704}},
        {{0, 0, 0, 900}, wide, {1880, 187, 1040, 681}},
        {{0, 0, 1440, 900}, laptop16, {120, 120, 960, 724}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.from));
        EXPECT_EQ(move({100, 100, 800, 600}, c.from, c.to), c.expected);
    }
}

TEST(PlacementEngine, ResolveRestoresSavedFramesAndPlacesTheRest) {
    const ScreenDescriptor wide(2, "Studio", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}, 1, false);
    const std::vector<ScreenDescriptor> both{laptop, wide};
    const std::vector<ScreenDescriptor> single{laptop};
    const ScreenReference laptopSaved = laptop.reference();
    const ScreenReference goneStudio{9, "Gone", {1440, 0, 1920, 1080}, false};
    const ScreenReference renumberedStudio{9, "Studio", {3000, 0, 1920, 1080}, false};
    struct Case {
        const char* name;
        std::optional<Rect> frame;
        std::optional<ScreenReference> screen;
        std::optional<std::int64_t> slot;
        const std::vector<ScreenDescriptor>& screens;
        Placement expected;
    };
    // A frame whose display is still there is clamped. One whose display was renumbered or is gone
    // is scaled from the saved display's frame: 100 points in from the left of a 1920 wide display
    // become 75 on the 1440 wide fallback. Without a saved display, the one under the frame is
    // used. A frame of zero width counts as no frame, so the slot decides, and slot 1 on a single
    // display falls back to that display.
    const std::vector<Case> cases{
        {"same display: clamped",
         Rect{-50, 100, 800, 600},
         laptopSaved,
         {},
         both,
         {{0, 100, 800, 600}, 1, PlacementReason::sameScreen}},
        {"display by name: carried",
         Rect{3100, 100, 800, 600},
         renumberedStudio,
         {},
         both,
         {{1540, 97, 800, 587}, 2, PlacementReason::matchedByName}},
        {"display gone: carried to the fallback",
         Rect{1540, 100, 800, 600},
         goneStudio,
         {},
         both,
         {{75, 81, 600, 487}, 1, PlacementReason::screenMissing}},
        {"no saved display, frame on one",
         Rect{1500, 500, 800, 700},
         {},
         {},
         both,
         {{1500, 355, 800, 700}, 2, PlacementReason::sameScreen}},
        {"no saved display, frame on none",
         Rect{9000, 9000, 800, 600},
         {},
         {},
         both,
         {{0, 0, 1440, 875}, 1, PlacementReason::screenMissing}},
        {"zero width with a slot",
         Rect{100, 100, 0, 600},
         {},
         1,
         single,
         {{200, 97, 1040, 681}, 1, PlacementReason::defaultPlacement}},
        {"no frame, slot 1", {}, {}, 1, both, {{1880, 187, 1040, 681}, 2, PlacementReason::defaultPlacement}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement = resolve(c.frame, c.screen, c.slot, c.screens, 0);
        ASSERT_TRUE(placement);
        EXPECT_EQ(*placement, c.expected) << describe(placement->frame);
    }
    // Without displays there is nowhere to put a window, even one with a saved frame.
    EXPECT_FALSE(resolve(Rect{0, 0, 100, 100}, {}, {}, {}, 0));
}

} // namespace
} // namespace ravlen
