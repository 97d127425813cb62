#include "AppCore/Fuzzy.h"
#include "AppCore/PaletteItem.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ravlen {
namespace {

TEST(Fuzzy, ScoresMatchTheTable) {
    struct Case {
        std::string input;
        std::string text;
        std::optional<int> expected;
    };
    const std::string longTitle = std::string(39, 'a') + "z";
    const std::vector<Case> cases{
        {"tab", "New Tab", 52},      // "t" after a gap of 4 at a word start, then the run "ab"
        {"tab", "Next Tab", 30},     // the "t" of "Next" is taken first
        {"nt", "New Tab", 39},       //
        {"p", "Theme: Paper", 10},   // 10 - 7 + 8, less 12 / 8
        {"pa", "Theme: Paper", 26},  //
        {"NEW", "new tab", 74},      // case is ignored
        {"ba", "ab", std::nullopt},  // order matters
        {"abc", "ab", std::nullopt}, // the text ends first
        {"", "anything at all", 0},  //
        {"", "", 0},                 //
        {"z", longTitle, -3},        // 10 - 8, less 40 / 8: negative, still a match
        {"e\u0301", "caf\u00E9", 7}, // a decomposed query matches a precomposed text
        {"\u00E9", "cafe\u0301", 7}, // and the other way round
        {"\u00C9T\u00C9", "\u00E9t\u00E9", 74},
        {"\U0001F1EB\U0001F1F7", "x\U0001F1EB\U0001F1F7", 9}, // a flag is one character
        {" ", "New Tab", 7},                                  // a space is a character like any other
        {" ", "Tab", std::nullopt},
        {"\u212A", "Kelvin", 24},        // the Kelvin sign lower-cases to the letter k
        {"ab", "x\r\nab", 24},           // CR LF is one character
        {"\n", "x\r\nab", std::nullopt}, // so its LF is not one of its own
    };
    test::forEachCase(cases,
                      [](const Case& c) { EXPECT_EQ(Fuzzy::score(c.input, c.text), c.expected) << c.text; });
}

std::vector<PaletteItem> itemsTitled(const std::vector<std::string>& titles) {
    std::vector<PaletteItem> items;
    for (std::size_t index = 0; index < titles.size(); ++index)
        items.push_back({"item." + std::to_string(index), titles[index], "", "", "terminal", nullptr});
    return items;
}

std::vector<std::string> idsOf(const std::vector<PaletteItem>& items) {
    std::vector<std::string> ids;
    for (const PaletteItem& item : items)
        ids.push_back(item.id);
    return ids;
}

TEST(PaletteRanking, BestFirstWithTiesInListOrder) {
    const auto items = itemsTitled({"Next Tab", "New Tab", "Close Tab", "Split Right", "New Tab"});
    // 52 for both "New Tab", 49 for "Close Tab", 30 for "Next Tab"; "Split Right" has no "b".
    EXPECT_EQ(idsOf(PaletteRanking::ranked(items, "tab")),
              (std::vector<std::string>{"item.1", "item.4", "item.2", "item.0"}));
}

TEST(PaletteRanking, EmptyQueryKeepsTheFirstSixtyUnscored) {
    std::vector<std::string> titles(75, "Same");
    const auto ranked = PaletteRanking::ranked(itemsTitled(titles), "");
    ASSERT_EQ(ranked.size(), 60u);
    EXPECT_EQ(ranked.front().id, "item.0");
    EXPECT_EQ(ranked.back().id, "item.59");
}

TEST(PaletteRanking, SixtyOneEqualMatchesShowSixty) {
    const auto ranked = PaletteRanking::ranked(itemsTitled(std::vector<std::string>(61, "New Tab")), "tab");
    ASSERT_EQ(ranked.size(), 60u);
    EXPECT_EQ(ranked.back().id, "item.59");
}

TEST(PaletteRanking, AQueryOfSpacesIsScored) {
    EXPECT_EQ(idsOf(PaletteRanking::ranked(itemsTitled({"Tab", "New Tab"}), " ")),
              (std::vector<std::string>{"item.1"}));
}

TEST(PaletteRanking, NothingMatchingGivesAnEmptyList) {
    EXPECT_TRUE(PaletteRanking::ranked(itemsTitled({"New Tab"}), "zz").empty());
}

TEST(PaletteRanking, EntriesCutOnceRankAsEntriesCutForEachQuery) {
    // Titles of every kind a cut keeps differently: plain ASCII, accented, decomposed, other scripts,
    // a flag, CR LF.
    const std::vector<std::string> titles{"SSH: host-99",
                                          "SSH: \u015Derv\u00E9\u0155-99-\u03A9mega",
                                          "SSH: cafe\u0301 99",
                                          "\u00C9T\u00C9 tab",
                                          "x\U0001F1EB\U0001F1F7 flag",
                                          "x\r\nab",
                                          "\u212Aelvin 9",
                                          "Theme: Paper",
                                          "\u6771\u4EAC 99"};
    std::vector<PaletteItem> prepared = itemsTitled(titles);
    PaletteRanking::prepare(prepared);
    const std::vector<PaletteItem> plain = itemsTitled(titles);
    for (const std::string query : {"ssh 99", "\u00E9", "e\u0301", "\u015D", "\u03C9", "k", "ab",
                                    "\U0001F1EB\U0001F1F7", "t", " ", "\u6771 9", ""}) {
        EXPECT_EQ(idsOf(PaletteRanking::ranked(prepared, query)), idsOf(PaletteRanking::ranked(plain, query)))
            << query;
        for (const PaletteItem& item : prepared)
            EXPECT_EQ(Fuzzy::Query(query).score(*item.cut), Fuzzy::score(query, item.title))
                << query << " / " << item.title;
    }
}

} // namespace
} // namespace ravlen
