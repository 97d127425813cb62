// The steppers' rule from values inside and outside their range, and the pickers' mappings.

#include "SettingsWindow/SettingRules.h"
#include "SettingsWindow/ShortcutRules.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using SettingRules::StepRange;

// Table-driven checks of plain functions, with no window or model involved. Each row gives a
// starting value and a direction, and the stepping rule answers with the new value or with nothing
// when the step has no effect, which is why the expected result is optional. The later tests check
// that picker options and stored values map onto each other in both directions, and that shortcut
// text is trimmed before it is parsed into a chord.
struct StepCase {
    const char* name;
    StepRange range;
    std::int64_t value;
    bool up;
    std::optional<std::int64_t> expected;
};

// The seconds range runs from 5 to 3600 in steps of 5, the scrollback range from 0 to 1,000,000 in
// steps of 5000. A step adds to the value as it stands and does not snap it to a grid, so 12345
// becomes 17345. A result outside the range is clamped: 86400 down gives 86395, then 3600.
// Stepping away from the range gives nothing, so a stored 1 stays 1 on a step down.
TEST(SettingRules, StepsAddOrSubtractThenClampAndDoNothingPastTheirBound) {
    const auto seconds = SettingRules::longCommandRange;
    const auto lines = SettingRules::scrollbackRange;
    const StepCase cases[] = {
        {"20 up", seconds, 20, true, 25},
        {"20 down", seconds, 20, false, 15},
        {"at the minimum", seconds, 5, false, std::nullopt},
        {"at the maximum", seconds, 3600, true, std::nullopt},
        {"near the maximum", seconds, 3598, true, 3600},
        {"stored 1, down", seconds, 1, false, std::nullopt},
        {"stored 1, up", seconds, 1, true, 6},
        {"stored 86400, up", seconds, 86400, true, std::nullopt},
        {"stored 86400, down", seconds, 86400, false, 3600},
        {"scrollback off the grid, up", lines, 12345, true, 17345},
        {"scrollback off the grid, down", lines, 12345, false, 7345},
        {"scrollback near zero", lines, 3000, false, 0},
        {"scrollback at zero", lines, 0, false, std::nullopt},
        {"scrollback at the maximum", lines, 1'000'000, true, std::nullopt},
    };
    test::forEachCase(cases, [](const StepCase& item) {
        EXPECT_EQ(SettingRules::stepped(item.value, item.up, item.range), item.expected);
    });
}

TEST(SettingRules, ScrollbackStepsFrom20000ToZeroInFourSteps) {
    std::int64_t value = 20000;
    // The values run 20000, 15000, 10000, 5000, 0. A step that came back empty too early would
    // make value() throw and so fail the test.
    for (int step = 0; step < 4; ++step)
        value = SettingRules::stepped(value, false, SettingRules::scrollbackRange).value();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(SettingRules::stepped(value, false, SettingRules::scrollbackRange));
}

TEST(SettingRules, EachBellLabelMapsToItsOwnCaseAndBack) {
    const std::pair<const char*, BellMode> expected[] = {{"Off", BellMode::off},
                                                         {"Sound", BellMode::sound},
                                                         {"Visual", BellMode::visual},
                                                         {"Both", BellMode::both}};
    const auto& options = SettingRules::bellOptions();
    // The sizes must agree before the loop, because it indexes both lists with the same number.
    ASSERT_EQ(options.size(), std::size(expected));
    for (std::size_t index = 0; index < options.size(); ++index) {
        EXPECT_STREQ(options[index].label, expected[index].first);
        EXPECT_EQ(options[index].value, expected[index].second);
        EXPECT_EQ(SettingRules::indexOf(options, expected[index].second), int(index));
    }
}

TEST(SettingRules, ClipboardReadingOffersNeverAndAlwaysAndShowsAskAsNever) {
    const auto& options = SettingRules::clipboardReadOptions();
    ASSERT_EQ(options.size(), 2u);
    EXPECT_STREQ(options[0].label, "Never");
    EXPECT_EQ(options[0].value, ClipboardAccess::deny);
    EXPECT_STREQ(options[1].label, "Always");
    EXPECT_EQ(options[1].value, ClipboardAccess::allow);
    // Reading has no option for ask, so shownClipboardRead turns it into deny for display. Writing
    // does offer ask, at index 1.
    const std::pair<ClipboardAccess, int> shown[] = {
        {ClipboardAccess::deny, 0}, {ClipboardAccess::ask, 0}, {ClipboardAccess::allow, 1}};
    for (const auto& [stored, index] : shown)
        EXPECT_EQ(SettingRules::indexOf(options, SettingRules::shownClipboardRead(stored)), index);
    EXPECT_EQ(SettingRules::indexOf(SettingRules::clipboardWriteOptions(), ClipboardAccess::ask), 1);
}

TEST(SettingRules, AValueNoOptionStoresShowsNoSelection) {
    // The answer -1 is also the index a QComboBox uses for no selection.
    const std::vector<SettingRules::Option<int>> options = {{"one", 1}, {"two", 2}};
    EXPECT_EQ(SettingRules::indexOf(options, 3), -1);
}

TEST(ShortcutRules, OnlySpacesAndTabsAtTheEndsAreTrimmedBeforeParsing) {
    // The last pair shows that a newline is not trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"\t ctrl+shift+y \t", "ctrl+shift+y"}, {" \t ", ""}, {"", ""}, {"\nctrl+y", "\nctrl+y"}};
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(ShortcutRules::trimmed(text), trimmed) << text;
    const auto taken = ShortcutRules::check(AppAction::newTab, "\tctrl+shift+y\t", AppSettings{});
    ASSERT_TRUE(std::holds_alternative<KeyChord>(taken));
    EXPECT_EQ(std::get<KeyChord>(taken).description(), "ctrl+shift+y");
}

} // namespace
} // namespace ravlen
