// The snippets panel's order and filter, the editor's answers on the stored list, and which history
// entries are shown.

#include "Panels/Snippets/SnippetList.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

// Each call draws a new random id, so two snippets with the same name are still different
// snippets. The command defaults to a non-empty one because an empty command makes a snippet
// incomplete when it is saved.
Snippet snippet(std::string name, bool favorite = false, std::string command = "ls", std::string note = "") {
    Snippet made;
    made.id = Uuid::random();
    made.name = std::move(name);
    made.templateText = std::move(command);
    made.note = std::move(note);
    made.isFavorite = favorite;
    return made;
}

std::vector<std::string> namesOf(const std::vector<Snippet>& snippets) {
    std::vector<std::string> names;
    for (const Snippet& each : snippets)
        names.push_back(each.name);
    return names;
}

TEST(SnippetList, FavouritesFirstThenPlainOrderByName) {
    struct Case {
        std::string name;
        std::vector<Snippet> stored;
        std::vector<std::string> expected;
    };
    // In the first case the favourites "a" and "b" come before "A" and "B", although upper case
    // sorts first within a group. In the last, "item10" leads because "1" is below "9" at the
    // first differing character.
    const Case cases[] = {
        {"favourites lead",
         {snippet("B"), snippet("b", true), snippet("A"), snippet("a", true)},
         {"a", "b", "A", "B"}},
        {"upper case first", {snippet("apple"), snippet("Zebra")}, {"Zebra", "apple"}},
        {"code points, not numbers", {snippet("item9"), snippet("item10")}, {"item10", "item9"}},
    };
    test::forEachCase(
        cases, [](const Case& c) { EXPECT_EQ(namesOf(SnippetList::shown(c.stored, "")), c.expected); });
}

TEST(SnippetList, EqualNamesKeepTheirStoredOrderAndASavedOneGoesLast) {
    std::vector<Snippet> stored{snippet("deploy", false, "one"), snippet("deploy", false, "two")};
    // Both names are the same, so the commands tell the two snippets apart.
    auto commands = [](const std::vector<Snippet>& shown) {
        std::vector<std::string> texts;
        for (const Snippet& each : shown)
            texts.push_back(each.templateText);
        return texts;
    };
    EXPECT_EQ(commands(SnippetList::shown(stored, "")), (std::vector<std::string>{"one", "two"}));
    // Saving takes the snippet out of its old place and appends it, so "one", "two" becomes "two",
    // "one" even though nothing in it changed.
    stored = SnippetList::saved(stored, stored[0]);
    EXPECT_EQ(commands(SnippetList::shown(stored, "")), (std::vector<std::string>{"two", "one"}));
}

TEST(SnippetList, FilterLooksAtTheNameThenTheCommandNeverTheNote) {
    const std::vector<Snippet> stored{snippet("git log"), snippet("history", false, "git reflog"),
                                      snippet("notes", false, "ls", "git"), snippet("other")};
    struct Case {
        std::string input;
        std::vector<std::string> expected;
    };
    // "GIT" finds "git log" by its name and "history" by its command "git reflog". "notes" has
    // "git" only in its note and stays out.
    const Case cases[] = {{"GIT", {"git log", "history"}},
                          {"", {"git log", "history", "notes", "other"}},
                          {" ", {"git log", "history"}}}; // not trimmed: a space in the command counts
    test::forEachCase(
        cases, [&](const Case& c) { EXPECT_EQ(namesOf(SnippetList::shown(stored, c.input)), c.expected); });
}

TEST(SnippetList, SaveDropsEveryCopyAndAddsOnlyACompleteSnippet) {
    const Snippet first = snippet("first");
    const Snippet second = snippet("second");
    struct Case {
        std::string name;
        std::string command;
        std::vector<std::string> expected;
    };
    // The list passed in holds "first" twice, and both copies go in every case, matched by id even
    // when the name was changed. A single space counts as a name, but an empty name or command
    // means nothing is added back.
    const Case cases[] = {
        {"first", "ls", {"second", "first"}},
        {" ", "ls", {"second", " "}},
        {"first", "", {"second"}},
        {"", "ls", {"second"}},
    };
    test::forEachCase(cases, [&](const Case& c) {
        Snippet copy = first;
        copy.name = c.name;
        copy.templateText = c.command;
        EXPECT_EQ(namesOf(SnippetList::saved({first, second, first}, copy)), c.expected);
    });
    EXPECT_EQ(namesOf(SnippetList::deleted({first, second}, first.id)), (std::vector<std::string>{"second"}));
    // An id that is not in the list leaves it as it was.
    EXPECT_EQ(namesOf(SnippetList::deleted({first, second}, Uuid::random())),
              (std::vector<std::string>{"first", "second"}));
}

TEST(SnippetList, HistoryShowsTheFortyNewestMatchesNewestFirst) {
    std::vector<HistoryEntry> matches;
    // Every entry has the same default time, so newest means last in the list here. Of the entries
    // 0 to 99, the rows run from 99 down to 60, which makes forty.
    for (int index = 0; index < 100; ++index)
        matches.push_back(HistoryEntry{SystemTime{}, "command-" + std::to_string(index), {}, {}, "snippet"});
    const auto rows = SnippetList::historyRows(matches);
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows.front().command, "command-99");
    EXPECT_EQ(rows.back().command, "command-60");
    EXPECT_EQ(SnippetList::historyRows({matches[0], matches[1]}).front().command, "command-1");
    // `rfind` with position 0 can match only at the start, so this checks the prefix and leaves
    // the rest of the text open.
    EXPECT_EQ(SnippetList::historyDetail(matches[0]).rfind("snippet \u00B7 ", 0), 0u);
}

} // namespace
} // namespace ravlen
