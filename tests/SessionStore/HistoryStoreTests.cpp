/*
 * Exercises a command history kept as a text file with one JSON object per line. Entries go in
 * through `append`, which also takes the recording switch, the private mode switch and a redaction
 * function, and come back in file order through `entries` and `search`. Some tests write the file
 * by hand instead, to start from damaged, cut-short or nearly full contents. Raw lines and parsed
 * entries are counted separately, since a line can stay in the file without being readable as an
 * entry. Every test works in its own temporary folder, so none depends on another.
 */
#include "StoreTestFiles.h"
#include "common/TemporaryDirectory.h"

#include "SessionStore/HistoryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using storetest::folderEntries;
using storetest::permissions;
using storetest::readFile;
using storetest::writeFile;
using test::TemporaryDirectory;

// Whole seconds, because the stored date has no fraction: an entry with this date compares equal
// after being written and read back.
const SystemTime someDate = SystemTime(std::chrono::seconds(1714566600)); // 2024-05-01T12:30:00Z

// A directory is filled in by default, so a test that wants none has to pass std::nullopt.
HistoryEntry entry(std::string command, std::optional<std::string> directory = "/home/me",
                   std::optional<std::string> host = std::nullopt) {
    return HistoryEntry{someDate, std::move(command), std::move(directory), std::move(host), "snippet"};
}

// Redaction that changes nothing, for tests that compare commands exactly as they were given.
std::string keep(const std::string& text) {
    return text;
}

std::vector<std::string> commands(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> result;
    for (const HistoryEntry& item : entries) {
        result.push_back(item.command);
    }
    return result;
}

// Counts line breaks, so a last line without one is not included.
std::size_t lineCount(const fs::path& path) {
    const std::string text = readFile(path);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(HistoryStore, RecordingOffOrPrivateTouchesNothing) {
    struct Case {
        bool enabled;
        bool privateMode;
    };
    // The three combinations that must not record; the fourth, enabled and not private, is what
    // the other tests write with.
    for (const Case testCase : {Case{false, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(::testing::PrintToString(testCase.enabled) + "/" +
                     ::testing::PrintToString(testCase.privateMode));
        TemporaryDirectory folder;
        const HistoryStore store{folder / "data" / "history.jsonl", 5000};
        EXPECT_FALSE(store.append(entry("ls"), testCase.enabled, testCase.privateMode, keep));
        // Checks the parent folder rather than the file, so that creating directories before
        // looking at the switches would be noticed too.
        EXPECT_FALSE(fs::exists(folder / "data"));
    }
}

TEST(HistoryStore, FirstAppendCreatesPrivateFolderAndOneRedactedLine) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "share" / "Ravlen" / "history.jsonl", 5000};
    // With an empty mask the modes checked below can only come from the store itself; a strict
    // mask could turn 0777 into 0700 and hide a missing mode. The mask belongs to the whole
    // process, so it is put back before the first assertion that can leave the test.
    const mode_t previousMask = ::umask(0);
    // The first 13 characters are "export TOKEN=", so the value "abc" is replaced and must not
    // reach the file.
    const bool written =
        store.append(entry("export TOKEN=abc", std::nullopt, std::nullopt), true, false,
                     [](const std::string& text) { return text.substr(0, 13) + "[MASKED]"; });
    ::umask(previousMask);
    ASSERT_TRUE(written);

    EXPECT_EQ(permissions(folder / "share" / "Ravlen"), 0700u);
    EXPECT_EQ(permissions(store.path), 0600u);
    // Compares the whole file: absent directory and host are left out rather than written as null,
    // and the line ends with a line break.
    EXPECT_EQ(readFile(store.path),
              R"({"command":"export TOKEN=[MASKED]","date":"2024-05-01T12:30:00Z","source":"snippet"})"
              "\n");
    const auto read = store.entries();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_FALSE(read[0].directory.has_value());
    EXPECT_FALSE(read[0].host.has_value());
    EXPECT_EQ(read[0].date, someDate);
}

TEST(HistoryStore, EntriesRoundTripIncludingLineBreaksAndOptionalFields) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    // The first command holds a backslash followed by "n" as well as a real line break. The two
    // must stay distinct, and the real one must be escaped in the file, or three entries would
    // take more than three lines.
    const std::vector<HistoryEntry> written = {
        entry("printf 'a\\nb'\nsecond line", "/tmp", "build-box"),
        entry("git status", std::nullopt, "web-1"),
        HistoryEntry{someDate + std::chrono::seconds(5), "uptime", std::nullopt, std::nullopt, "assistant"},
    };
    for (const HistoryEntry& item : written) {
        ASSERT_TRUE(store.append(item, true, false, keep));
    }
    EXPECT_EQ(lineCount(store.path), 3u);
    EXPECT_EQ(store.entries(), written);
}

TEST(HistoryStore, ReadingSkipsDamagedLinesAndKeepsTheRest) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    writeFile(
        store.path,
        "{\"date\":\"2024-05-01T12:30:00Z\",\"command\":\"first\",\"source\":\"snippet\"}\n"
        "\n"
        "this is not json\n"
        "{\"date\":\"2024-05-01T12:30:00.250Z\",\"command\":\"fractional date\",\"source\":\"snippet\"}\n"
        "{\"date\":\"yesterday\",\"command\":\"bad date\",\"source\":\"snippet\"}\n"
        "{\"date\":\"2024-05-01T12:30:00Z\",\"command\":\"no source\"}\n"
        "{\"date\":\"2024-05-01T12:30:00Z\",\"command\":\"bad host\",\"source\":\"x\",\"host\":5}\n"
        "[1,2]\n"
        "{\"date\":\"2024-05-01T12:30:00Z\",\"command\":\"null host\",\"source\":\"x\",\"host\":null}\n"
        "{\"date\":\"2024-05-01T12:30:00Z\",\"command\":\"trunc");
    // A null host counts as no host and the line is kept, while a host of the wrong type costs the
    // whole line. A date with a fraction is skipped like one that is no date.
    EXPECT_EQ(commands(store.entries()), (std::vector<std::string>{"first", "null host"}));
}

TEST(HistoryStore, AppendAfterACutShortLineStartsANewLine) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    ASSERT_TRUE(store.append(entry("before"), true, false, keep));
    {
        // The inner block closes the stream, so the partial line is in the file before the store
        // appends again.
        std::ofstream out(store.path, std::ios::app);
        out << R"({"date":"2024-05-01T12:30:00Z","comm)";
    }
    ASSERT_TRUE(store.append(entry("after"), true, false, keep));
    EXPECT_EQ(commands(store.entries()), (std::vector<std::string>{"before", "after"}));
    // The lines are "before", the cut-short piece, now ended by a line break, and "after". Written
    // straight behind the piece, "after" would have become part of an unreadable line.
    EXPECT_EQ(lineCount(store.path), 3u);
}

TEST(HistoryStore, SearchIgnoresCaseAndKeepsFileOrder) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    for (const char* command : {"git status", "ls -la", "GIT log", "echo Straße", "echo a  b"}) {
        ASSERT_TRUE(store.append(entry(command), true, false, keep));
    }
    struct Case {
        std::string query;
        std::vector<std::string> expected;
    };
    // Case is folded fully, not letter by letter: "ß" equals "ss", so "STRASSE" finds "Straße".
    // The query is not trimmed either: two spaces match only the command that contains two in a
    // row.
    const Case cases[] = {
        {"GIT", {"git status", "GIT log"}},
        {"", {"git status", "ls -la", "GIT log", "echo Straße", "echo a  b"}},
        {"STRASSE", {"echo Straße"}},
        {"  ", {"echo a  b"}},
        {"nothing", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE("query: [" + testCase.query + "]");
        EXPECT_EQ(commands(store.search(testCase.query)), testCase.expected);
    }
}

TEST(HistoryStore, TrimsToTheNewestEntriesOnlyAboveATenthOverTheMaximum) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 50};
    // 55 lines, one of them foreign text in the middle: still counted, and kept while among the newest.
    std::string text;
    for (int index = 0; index < 55; ++index) {
        text +=
            index == 30 ? std::string("garbage line") : historyLine(entry("cmd " + std::to_string(index)));
        text += '\n';
    }
    writeFile(store.path, text);
    // Gives the file a known mode, so the later check shows that trimming keeps it private.
    fs::permissions(store.path, fs::perms(0600));

    ASSERT_TRUE(store.append(entry("cmd 55"), true, false, keep));
    EXPECT_EQ(lineCount(store.path), 50u) << "56 lines exceed 50 + 5 and are cut back to 50";
    const std::string trimmed = readFile(store.path);
    EXPECT_NE(trimmed.find("garbage line\n"), std::string::npos);
    const auto read = store.entries();
    // Of 56 lines the six oldest, "cmd 0" to "cmd 5", are dropped. The 50 that remain include the
    // foreign line, which is no entry, hence 49.
    ASSERT_EQ(read.size(), 49u);
    EXPECT_EQ(read.front().command, "cmd 6");
    EXPECT_EQ(read.back().command, "cmd 55");
    EXPECT_EQ(permissions(store.path), 0600u);
    // Trimming must leave no other file behind in the folder.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"history.jsonl"});

    for (int index = 0; index < 5; ++index) {
        ASSERT_TRUE(store.append(entry("more"), true, false, keep));
    }
    EXPECT_EQ(lineCount(store.path), 55u) << "55 lines are at the limit and stay";
}

TEST(HistoryStore, AtTheApplicationsMaximumTheLimitIs5500) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    std::string text;
    // Writes "cmd 0" to "cmd 5498", one line short of the limit of 5000 + 500. The first append
    // reaches 5500 and nothing is cut; the second makes 5501, and trimming starts only above the
    // limit.
    for (int index = 0; index < 5499; ++index) {
        text += historyLine(entry("cmd " + std::to_string(index))) + "\n";
    }
    writeFile(store.path, text);
    ASSERT_TRUE(store.append(entry("cmd 5499"), true, false, keep));
    EXPECT_EQ(lineCount(store.path), 5500u);
    ASSERT_TRUE(store.append(entry("cmd 5500"), true, false, keep));
    const std::string trimmed = readFile(store.path);
    EXPECT_EQ(std::count(trimmed.begin(), trimmed.end(), '\n'), 5000);
    // Going from 5501 lines to 5000 drops 501, "cmd 0" to "cmd 500", so "cmd 501" comes first.
    EXPECT_EQ(trimmed.substr(0, trimmed.find('\n')), historyLine(entry("cmd 501")));
    EXPECT_NE(trimmed.rfind(historyLine(entry("cmd 5500")) + "\n"), std::string::npos);
}

TEST(HistoryStore, ClearRemovesTheFileAndIgnoresAMissingOne) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    // Nothing has been written yet: clearing a missing file must pass quietly, and an append after
    // a later clear must create the file anew.
    store.clear();
    EXPECT_TRUE(store.entries().empty());
    ASSERT_TRUE(store.append(entry("ls"), true, false, keep));
    store.clear();
    EXPECT_FALSE(fs::exists(store.path));
    EXPECT_TRUE(store.entries().empty());
    EXPECT_TRUE(store.append(entry("ls"), true, false, keep));
    EXPECT_EQ(store.entries().size(), 1u);
}

// A FIFO takes a line or two and then blocks its writer; reading one waits for a writer for ever.
TEST(HistoryStore, AFifoInPlaceOfTheFileIsNeitherReadNorWrittenAndStays) {
    TemporaryDirectory folder;
    const HistoryStore store{folder / "history.jsonl", 5000};
    // A missing file does not count as irregular; otherwise the first append could never create
    // it.
    EXPECT_FALSE(store.isNotRegularFile()); // missing
    ASSERT_EQ(::mkfifo(store.path.c_str(), 0600), 0);

    EXPECT_TRUE(store.isNotRegularFile());
    EXPECT_TRUE(store.entries().empty());
    // An empty query matches every entry, so an empty result here means that nothing was read.
    EXPECT_TRUE(store.search("").empty());
    EXPECT_FALSE(store.append(entry("ls"), true, false, keep));
    // The refused append must not have put a regular file in its place, nor left another one
    // beside it.
    EXPECT_EQ(fs::status(store.path).type(), fs::file_type::fifo);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"history.jsonl"});
}

} // namespace
} // namespace ravlen
