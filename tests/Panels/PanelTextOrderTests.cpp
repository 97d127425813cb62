// The panels' text order, filter and abbreviated dates.

#include "Panels/Kit/AbbreviatedDate.h"
#include "Panels/Kit/PlainOrder.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

TEST(PlainOrder, NormalisedCodePointOrderThatKeepsEqualItemsInPlace) {
    struct Item {
        std::string name;
        int stored;
    };
    std::vector<Item> items{{"b", 0},           {"item9", 1},   {"a", 2},       {"Zebra", 3},  {"B", 4},
                            {"item10", 5},      {"apple", 6},   {"e\u0301", 7}, {"\u00E9", 8}, {"A", 9},
                            {"\U0001F600", 10}, {"\uFF21", 11}, {"a", 12}};
    PlainOrder::sort(items, [](const Item& item) -> const std::string& { return item.name; });
    std::vector<int> order;
    for (const Item& item : items)
        order.push_back(item.stored);
    // Upper case first, "item10" before "item9", e + combining acute equal to é and kept in stored order,
    // the fullwidth A (U+FF21) before the emoji (U+1F600), which UTF-16 order would swap.
    EXPECT_EQ(order, (std::vector<int>{9, 4, 3, 2, 12, 6, 0, 5, 1, 7, 8, 11, 10}));
}

TEST(PlainOrder, ContainsByCaseFolding) {
    struct Case {
        std::string text;
        std::string query;
        bool expected;
    };
    const Case cases[] = {
        {"Production", "PROD", true},     {"Production", "", true},          {"dev", "prod", false},
        {"Stra\u00DFe", "STRASSE", true}, {"caf\u00E9", "CAFE\u0301", true}, {"cafe", "caf\u00E9", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PlainOrder::contains(test.text, test.query), test.expected)
            << test.text << " / " << test.query;
}

TEST(AbbreviatedDate, MediumDateAndShortTimeInTheGivenLocale) {
    const SystemTime date = *parseIso8601("2026-11-01T15:04:00Z");
    std::string english = AbbreviatedDate::text(date, "en_US", "UTC");
    // Newer locale data puts a narrow no-break space before the day period.
    if (const auto at = english.find("\u202F"); at != std::string::npos)
        english.replace(at, 3, " ");
    EXPECT_EQ(english, "Nov 1, 2026, 3:04 PM");
    EXPECT_EQ(AbbreviatedDate::text(date, "de_DE", "Europe/Berlin"), "01.11.2026, 16:04");
}

} // namespace
} // namespace ravlen
