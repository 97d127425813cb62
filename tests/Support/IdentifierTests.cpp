/*
 * Checks that pane, tab and window identifiers print one UUID under different prefixes and stay
 * separate types.
 */
#include "Support/Identifiers.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace ravlen {
namespace {

const Uuid sample = *Uuid::parse("3F2A91C0-1B2C-4D5E-8F90-A1B2C3D4E5F6");

TEST(Identifiers, TextFormIsPrefixAndFirstGroupOfTheUuid) {
    EXPECT_EQ(PaneID(sample).description(), "pane-3F2A91C0");
    EXPECT_EQ(TabID(sample).description(), "tab-3F2A91C0");
    EXPECT_EQ(WindowID(sample).description(), "window-3F2A91C0");
    for (int round = 0; round < 20; ++round) {
        // The prefix "pane-" has 5 characters and the first UUID group 8, giving 13; "tab-" gives
        // 12 and "window-" 15.
        EXPECT_EQ(PaneID::random().description().size(), 13u);
        EXPECT_EQ(TabID::random().description().size(), 12u);
        EXPECT_EQ(WindowID::random().description().size(), 15u);
    }
}

TEST(Identifiers, KindsAreDistinctTypes) {
    static_assert(!std::is_convertible_v<PaneID, TabID>);
    static_assert(!std::is_convertible_v<TabID, WindowID>);
    // Sixteen bytes is the bare UUID, with no kind stored at run time.
    static_assert(sizeof(PaneID) == 16);
}

} // namespace
} // namespace ravlen
