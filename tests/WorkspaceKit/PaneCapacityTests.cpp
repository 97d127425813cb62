/*
 * Checks how many panes are recommended for an area, given its size and the size of one cell, when
 * a pane needs at least 60 columns and 12 rows.
 */
#include "WorkspaceKit/PaneCapacity.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

TEST(PaneCapacity, AnswersFromColumnsAndRowsOfTheArea) {
    struct Case {
        Size area;
        Size cell;
        int expected;
    };
    // The counts agree with fitting whole 60 by 12 blocks in at most two rows: a single column
    // gives 1, one row at most 3 and two rows at most 8. For 1440 / 7.8 that is 184 columns, so 3
    // across, and 875 / 16 is 54 rows, so two rows and 6 panes.
    const std::vector<Case> cases{
        // Worked examples.
        {{1440, 875}, {7.8, 16}, 6},
        {{1280, 777}, {8.4, 17}, 4},
        {{1000, 280}, {8, 16}, 2},
        {{800, 600}, {7.8, 16}, 1},
        // Thresholds, with a one-point cell so columns and rows are the area.
        {{240, 24}, {1, 1}, 8},
        {{239, 24}, {1, 1}, 6},
        {{240, 23}, {1, 1}, 3},
        {{119, 100}, {1, 1}, 1},
        {{500, 11}, {1, 1}, 1},
        {{300, 20}, {1, 1}, 3},
        {{100, 50}, {1, 1}, 1},
        {{120, 12}, {1, 1}, 2},
        {{120, 24}, {1, 1}, 4},
        {{180, 12}, {1, 1}, 3},
        // Cells under a point count as a point; fractions are cut, not rounded.
        {{300, 30}, {0.5, 0.5}, 8},
        {{1199.9, 500}, {10, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.area.width << " x " << c.area.height << " with cell "
                                          << c.cell.width << " x " << c.cell.height);
        EXPECT_EQ(PaneCapacity::recommendedMaximum(c.area, c.cell), c.expected);
    }
    EXPECT_EQ(PaneCapacity::minimumColumns, 60);
    EXPECT_EQ(PaneCapacity::minimumRows, 12);
}

TEST(PaneCapacity, OutlandishInputStillAnswers) {
    // Infinite sizes reach the top answer of 8, while a NaN or negative width falls back to 1.
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PaneCapacity::recommendedMaximum({infinity, infinity}, {8, 16}), 8);
    EXPECT_EQ(PaneCapacity::recommendedMaximum({std::nan(""), 600}, {8, 16}), 1);
    EXPECT_EQ(PaneCapacity::recommendedMaximum({-100, 600}, {8, 16}), 1);
}

} // namespace
} // namespace ravlen
