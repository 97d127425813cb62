/*
 * Checks how two lists of displays are compared, which properties count towards a display's
 * equality, hash and saved reference, and how placement reasons turn into text and back. The
 * comparison runs over a table: each row holds an earlier list, a current list and the display
 * numbers expected as added, removed or changed. Rows are built from two shared constant
 * descriptors, altered through a helper that works on a copy.
 */
#include "WindowManager/Placement.h"
#include "WindowManager/ScreenChange.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

const ScreenDescriptor builtIn(1, "Built-in", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2, true);
const ScreenDescriptor external(2, "Studio", {1440, 0, 2560, 1440}, {1440, 0, 2560, 1415}, 2, false);

// The descriptor is taken by value, so a row can alter it without touching the shared constants.
// Lambdas that capture nothing convert to the plain function pointer.
ScreenDescriptor with(ScreenDescriptor screen, void (*change)(ScreenDescriptor&)) {
    change(screen);
    return screen;
}

TEST(ScreenChange, ListsAddedRemovedAndChangedDisplays) {
    struct Case {
        const char* name;
        std::vector<ScreenDescriptor> earlier;
        std::vector<ScreenDescriptor> current;
        ScreenChange expected;
    };
    // Displays are paired by number, not by position, so reordering reports nothing. The braces of
    // an expected value are the added, removed and changed numbers in that order: {{}, {2}, {}}
    // means display 2 went away.
    const std::vector<Case> cases{
        {"identical", {builtIn, external}, {builtIn, external}, {}},
        {"reordered", {builtIn, external}, {external, builtIn}, {}},
        {"moved",
         {builtIn, external},
         {builtIn, with(external, [](ScreenDescriptor& s) { s.frame.x = -2560; })},
         {{}, {}, {2}}},
        {"visible frame",
         {builtIn},
         {with(builtIn, [](ScreenDescriptor& s) { s.visibleFrame.y = 70; })},
         {{}, {}, {1}}},
        {"scale", {builtIn}, {with(builtIn, [](ScreenDescriptor& s) { s.scale = 1; })}, {{}, {}, {1}}},
        {"scale not a number",
         {builtIn},
         {with(builtIn, [](ScreenDescriptor& s) { s.scale = std::nan(""); })},
         {{}, {}, {1}}},
        {"name and primary flag only",
         {builtIn},
         {with(builtIn,
               [](ScreenDescriptor& s) {
                   // The name and the primary flag don't count as a change, unlike the frame,
                   // visible frame and scale in the rows above.
                   s.name = "Other";
                   s.isMain = false;
               })},
         {}},
        {"unplugged", {builtIn, external}, {builtIn}, {{}, {2}, {}}},
        {"plugged in", {builtIn}, {external, builtIn}, {{2}, {}, {}}},
        {"repeated number: the first stands",
         {builtIn, with(builtIn, [](ScreenDescriptor& s) { s.scale = 3; })},
         {builtIn},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenChange change = ScreenChange::between(c.earlier, c.current);
        EXPECT_EQ(change, c.expected);
        EXPECT_EQ(change.isEmpty(),
                  c.expected.added.empty() && c.expected.removed.empty() && c.expected.changed.empty());
    }
}

TEST(ScreenDescriptor, VisibleFrameDefaultsToTheFrameAndReferenceDropsIt) {
    const ScreenDescriptor plain(7, "Projector", {0, 0, 800, 600}, 1, false);
    EXPECT_EQ(plain.visibleFrame, plain.frame);

    const ScreenDescriptor retina(1, "Built-in", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2, true);
    ScreenDescriptor standard = retina;
    standard.scale = 1;
    EXPECT_NE(retina, standard);
    EXPECT_EQ(retina.reference(), standard.reference());
    EXPECT_EQ(retina.reference(), (ScreenReference{1, "Built-in", {0, 0, 1440, 900}, true}));

    // Negative zero equals zero although its bits differ, so a hash taken from the raw bits would
    // break the rule that equal keys hash alike.
    ScreenDescriptor negativeZero = retina;
    negativeZero.scale = -0.0;
    ScreenDescriptor zero = retina;
    zero.scale = 0.0;
    EXPECT_EQ(negativeZero, zero);
    EXPECT_EQ(std::hash<ScreenDescriptor>{}(negativeZero), std::hash<ScreenDescriptor>{}(zero));
}

TEST(PlacementReason, ReadsOnlyItsExactWords) {
    for (PlacementReason reason :
         {PlacementReason::sameScreen, PlacementReason::screenGeometryChanged, PlacementReason::matchedByName,
          PlacementReason::screenMissing, PlacementReason::defaultPlacement}) {
        EXPECT_EQ(caseFromText<PlacementReason>(caseText(reason)), reason);
    }
    EXPECT_EQ(caseText(PlacementReason::screenMissing), "screenMissing");
    EXPECT_FALSE(caseFromText<PlacementReason>("ScreenMissing"));
    EXPECT_FALSE(caseFromText<PlacementReason>(""));
}

} // namespace
} // namespace ravlen
