/*
 * Checks how open windows are rescued after the displays change, how an area is cut into tiles,
 * and how a whole set of windows is arranged at start. Rescue takes window frames with the
 * displays before and now, and returns placements just for the windows that must move. Arrange
 * restores saved frames, tiles windows without one when they share a display, and cascades them
 * otherwise. Results are looked up by window id. In all the rectangles y grows upwards, so a
 * window's title bar is at y plus height.
 */
#include "WindowManager/PlacementEngine.h"
#include "WindowManager/TestScreens.h"

#include <gtest/gtest.h>

#include <set>

namespace ravlen {
namespace {

using namespace PlacementEngine;

using test::laptop;
const ScreenDescriptor studio(2, "Studio", {1440, 0, 2560, 1440}, {1440, 0, 2560, 1415}, 2, false);
const ScreenDescriptor wide(4, "Wide", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1055}, 1, false);

// Fixed ids let a test ask for the placement of a particular window.
const WindowID firstWindow = WindowID(*Uuid::parse("10000000-0000-4000-8000-000000000000"));
const WindowID secondWindow = WindowID(*Uuid::parse("20000000-0000-4000-8000-000000000000"));

TEST(Rescue, NothingToDoWithoutDisplaysOrWindows) {
    EXPECT_TRUE(rescue({{firstWindow, {100, 100, 800, 600}}}, std::vector{laptop}, {}).empty());
    EXPECT_TRUE(rescue({}, std::vector{laptop}, std::vector{laptop}).empty());
}

TEST(Rescue, MovesOnlyWindowsThatAreOutOfReachOrWhoseDisplayShrank) {
    ScreenDescriptor dockShown = laptop;
    dockShown.visibleFrame = {0, 70, 1440, 805};
    const ScreenDescriptor smaller(2, "Studio", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1, true);
    const ScreenDescriptor largeBefore(2, "Studio", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}, 1, true);
    const ScreenDescriptor studioElsewhere(3, "Studio", {-2560, 0, 2560, 1440}, {-2560, 0, 2560, 1415}, 2,
                                           false);
    struct Case {
        const char* name;
        Rect frame;
        std::vector<ScreenDescriptor> previous;
        std::vector<ScreenDescriptor> current;
        std::optional<Placement> expected;
    };
    // A window 1300 across on a 1440 wide display still shows 140 points of its title bar, so it
    // stays. When the dock appears the display's frame is unchanged, so the window is just pushed
    // up from 30 to 70 at its old size. When the frame itself changes, the window is scaled from
    // the old full frame to the new visible frame: 400 of 1920 becomes 300 of 1440, and 400 of
    // 1080 becomes 324 of 875. A window that was on no display ends up filling the visible frame.
    const std::vector<Case> cases{
        {"inside an unchanged display", {100, 100, 800, 600}, {laptop}, {laptop}, std::nullopt},
        {"over the edge of an unchanged display", {1300, 100, 800, 600}, {laptop}, {laptop}, std::nullopt},
        {"the dock is shown",
         {200, 30, 800, 600},
         {laptop},
         {dockShown},
         Placement{{200, 70, 800, 600}, 1, PlacementReason::screenGeometryChanged}},
        {"resolution lowered",
         {400, 400, 1200, 640},
         {largeBefore},
         {smaller},
         Placement{{300, 324, 900, 519}, 2, PlacementReason::screenGeometryChanged}},
        {"unplugged, same model elsewhere",
         {2000, 200, 1200, 800},
         {laptop, studio},
         {laptop, studioElsewhere},
         Placement{{-2000, 196, 1200, 787}, 3, PlacementReason::matchedByName}},
        {"unplugged, nothing like it",
         {2000, 200, 1200, 800},
         {laptop, studio},
         {laptop},
         Placement{{315, 121, 675, 487}, 1, PlacementReason::screenMissing}},
        {"on no display before or now",
         {9000, 9000, 800, 600},
         {laptop},
         {laptop},
         Placement{{0, 0, 1440, 875}, 1, PlacementReason::screenMissing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placements = rescue({{firstWindow, c.frame}}, c.previous, c.current);
        if (!c.expected) {
            EXPECT_TRUE(placements.empty());
            continue;
        }
        ASSERT_EQ(placements.size(), 1u);
        EXPECT_EQ(placements.at(firstWindow), *c.expected)
            << placements.at(firstWindow).frame.x << ", " << placements.at(firstWindow).frame.y << ", "
            << placements.at(firstWindow).frame.width << " x " << placements.at(firstWindow).frame.height;
    }
}

// One window out of reach must not drag along another that is fine: the first gets no entry at
// all.
TEST(Rescue, DecidesEachWindowOnItsOwn) {
    const auto placements =
        rescue({{firstWindow, {100, 100, 800, 600}}, {secondWindow, {9000, 9000, 800, 600}}},
               std::vector{laptop}, std::vector{laptop});
    EXPECT_FALSE(placements.contains(firstWindow));
    ASSERT_TRUE(placements.contains(secondWindow));
    EXPECT_EQ(placements.at(secondWindow).reason, PlacementReason::screenMissing);
}

TEST(Tiling, CellsRunRowByRowFromTheTopLeft) {
    const Rect area{8, 8, 1424, 859};
    struct Case {
        std::int64_t count;
        std::vector<Rect> cells;
    };
    // The area is the laptop's visible frame less 8 points on each side. Two columns are (1424 -
    // 8) / 2 = 708 wide. Two rows are 425.5 high, and edges snap outwards: the upper row runs from
    // 441.5 to 867, which gives y 441 and height 426. Counts of zero or less give no cells.
    const std::vector<Case> cases{
        {0, {}},
        {-2, {}},
        {1, {{8, 8, 1424, 859}}},
        {2, {{8, 8, 708, 859}, {724, 8, 708, 859}}},
        {3, {{8, 441, 708, 426}, {724, 441, 708, 426}, {8, 8, 708, 426}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(tile(c.count, area, 8), c.cells);
    }
}

TEST(Tiling, GridShapeFollowsTheCount) {
    // Columns then rows, for counts 1 to 10. The columns are the square root of the count rounded
    // up, and the rows are as many as the count then needs: 7 gives 3 by 3, 10 gives 4 by 3.
    const std::vector<std::pair<int, int>> shapes{{1, 1}, {2, 1}, {2, 2}, {2, 2}, {3, 2},
                                                  {3, 2}, {3, 3}, {3, 3}, {3, 3}, {4, 3}};
    for (std::size_t index = 0; index < shapes.size(); ++index) {
        const auto count = std::int64_t(index + 1);
        SCOPED_TRACE(count);
        std::set<double> lefts;
        std::set<double> bottoms;
        for (const Rect& cell : tile(count, {0, 0, 1200, 900}, 10)) {
            lefts.insert(cell.x);
            bottoms.insert(cell.y);
        }
        EXPECT_EQ(int(lefts.size()), shapes[index].first);
        EXPECT_EQ(int(bottoms.size()), shapes[index].second);
    }
}

// Each call draws a random id, so a test must keep the model to find its placement afterwards.
WindowModel frameless(std::optional<std::int64_t> slot = std::nullopt) {
    return WindowModel{WindowID::random(), {}, {}, {}, {}, false, slot};
}

TEST(Arrange, FramelessWindowsOnOneDisplayAreTiled) {
    const std::vector<WindowModel> pair{frameless(0), frameless(1)};
    const auto tiled = arrange(pair, std::vector{laptop});
    ASSERT_EQ(tiled.size(), 2u);
    EXPECT_EQ(tiled.at(pair[0].id), (Placement{{8, 8, 708, 859}, 1, PlacementReason::defaultPlacement}));
    EXPECT_EQ(tiled.at(pair[1].id), (Placement{{724, 8, 708, 859}, 1, PlacementReason::defaultPlacement}));

    // With one window on each display nothing is tiled. The cascade index still counts across
    // displays: the second window is centred at 1880, 187 on the wide display and then steps 26
    // right and 26 down.
    const auto spread = arrange(pair, std::vector{laptop, wide});
    EXPECT_EQ(spread.at(pair[0].id), (Placement{{200, 97, 1040, 681}, 1, PlacementReason::defaultPlacement}));
    EXPECT_EQ(spread.at(pair[1].id),
              (Placement{{1906, 161, 1040, 681}, 4, PlacementReason::defaultPlacement}));
}

TEST(Arrange, SmallCellsGrowAndThoseAtTheRightEdgeArePushedLeft) {
    std::vector<WindowModel> five;
    for (int index = 0; index < 5; ++index) {
        five.push_back(frameless());
    }
    const auto placements = arrange(five, std::vector{laptop});
    // Three columns would be about 469 wide, under the minimum of 480, so each cell grows to the
    // right. The third starts at 962 and would end at 1442, past the display's 1440, so it moves
    // back to 960. Neighbours overlap by a few points as a result.
    const std::vector<Rect> expected{
        {8, 441, 480, 426}, {485, 441, 480, 426}, {960, 441, 480, 426}, {8, 8, 480, 426}, {485, 8, 480, 426},
    };
    for (std::size_t index = 0; index < five.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(placements.at(five[index].id),
                  (Placement{expected[index], 1, PlacementReason::defaultPlacement}));
    }
}

TEST(Arrange, SavedFramesAreRestoredAndKeepTheirCascadePosition) {
    WindowModel saved = frameless();
    saved.frame = Rect{100, 100, 800, 600};
    const WindowModel fresh = frameless();
    // The saved window takes cascade index 0 although it doesn't use that position, so the fresh
    // one gets index 1: 200 + 26 and 97 - 26.
    const auto placements = arrange({saved, fresh}, std::vector{laptop});
    EXPECT_EQ(placements.at(saved.id), (Placement{{100, 100, 800, 600}, 1, PlacementReason::sameScreen}));
    EXPECT_EQ(placements.at(fresh.id),
              (Placement{{226, 71, 1040, 681}, 1, PlacementReason::defaultPlacement}));
}

TEST(Arrange, NoDisplayGivesNoPlacements) {
    EXPECT_TRUE(arrange({frameless(), frameless()}, {}).empty());
}

} // namespace
} // namespace ravlen
