/*
 * Hands hand-built status text, split into NUL-terminated records, to GitStatus::parse and
 * compares the resulting GitStatus field by field. Header records fill the branch fields, while
 * the other records become entries that staged(), unstaged(), untracked() and conflicted() then
 * filter. The second argument of parse says whether the output was cut short, which changes what
 * an empty or unfinished text means. The last test leaves the parser aside and sends the same
 * models through JSON and back.
 */
#include "GitKit/GitModels.h"
#include "Support/Utf8.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using Change = GitChangeKind;
using Kind = GitStatusEntry::Kind;

// Records joined with their NUL terminators.
std::string records(std::initializer_list<std::string_view> items) {
    std::string text;
    for (auto item : items) {
        text += item;
        // The NUL follows the last item too, so a tail appended to the returned text is the only
        // unterminated record.
        text += '\0';
    }
    return text;
}

TEST(GitStatusParse, EmptyOutputIsDetachedAndCleanUnlessCut) {
    const auto clean = GitStatus::parse("", false);
    EXPECT_EQ(clean, GitStatus{});
    EXPECT_TRUE(clean.isClean());
    const auto cut = GitStatus::parse("", true);
    // No entries in a cut output prove nothing, so isClean() needs both an empty list and an uncut
    // text.
    EXPECT_TRUE(cut.isTruncated);
    EXPECT_FALSE(cut.isClean());
}

TEST(GitStatusParse, ReadsTheBranchHeaders) {
    struct Case {
        std::string text;
        GitHead head;
        std::optional<std::string> oid;
        std::optional<std::int64_t> ahead;
        std::optional<std::int64_t> behind;
    };
    // The two counts are read one by one: "+3 -1" gives ahead 3 and behind 1, "+x -1" gives only
    // behind 1, but a lone "+3" gives neither. Extra blanks between the fields are skipped and
    // "-0" is a real 0, not an absent value. A later branch.head replaces an earlier one, and a
    // header without a name leaves the head detached.
    const Case cases[] = {
        {records({"# branch.oid (initial)", "# branch.head main"}), GitHead::branch("main"), {}, {}, {}},
        {records({"# branch.oid abc", "# branch.head (detached)"}), GitHead::detached(), "abc", {}, {}},
        {records({"# branch.ab +3 -1"}), GitHead::detached(), {}, 3, 1},
        {records({"# branch.ab +3"}), GitHead::detached(), {}, {}, {}},
        {records({"# branch.ab +x -1"}), GitHead::detached(), {}, {}, 1},
        {records({"# branch.ab  +2   -0 "}), GitHead::detached(), {}, 2, 0},
        {records({"# branch.head a b", "# branch.head feature/x y"}),
         GitHead::branch("feature/x y"),
         {},
         {},
         {}},
        {records({"# branch.head ", "# branch.head"}), GitHead::detached(), {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto status = GitStatus::parse(c.text, false);
        EXPECT_EQ(status.head, c.head);
        EXPECT_EQ(status.headOID, c.oid);
        EXPECT_EQ(status.ahead, c.ahead);
        EXPECT_EQ(status.behind, c.behind);
    }
    EXPECT_EQ(GitStatus::parse(records({"# branch.upstream origin/main"}), false).upstream, "origin/main");
}

TEST(GitStatusParse, ReadsEntryRecords) {
    // The path is whatever follows a fixed number of fields: eight for "1", nine for "2" and ten
    // for "u". It is therefore not split at blanks, and a second blank before it belongs to the
    // name. A rename takes the next record as its old path, so "old name" must not be read as a
    // record of its own.
    const auto status = GitStatus::parse(
        records({"1 .M N... 100644 100644 100644 0123 4567 dir/with blanks.txt",
                 "1 M. N... 100644 100644 100644 0123 4567  leading blank",
                 "1 MM N... 100644 100644 100644 0123 4567 both",
                 "1 AD N... 100644 100644 100644 0123 4567 added-deleted",
                 "2 R. N... 100644 100644 100644 0123 4567 R100 new name", "old name",
                 "u UU N... 100644 100644 100644 100644 0123 4567 89ab conflict", "? notes.txt",
                 "! ignored.log", "1 .M too few fields", "1 XYZ N... 100644 100644 100644 0123 4567 bad-code",
                 "1 .\u00E9 N... 100644 100644 100644 0123 4567 odd-code", "x unknown record"}),
        false);
    // The two letters fill the index side and then the work tree side, with "." leaving a side
    // empty: "AD" gives added and deleted. Ignored files, short records, three-letter codes and
    // unknown record types yield no entry. The code ".é" is two characters in three bytes, so it
    // passes as a code, but its unknown letter sets no change.
    const std::vector<GitStatusEntry> expected{
        {Kind::changed, "dir/with blanks.txt", {}, {}, Change::modified},
        {Kind::changed, " leading blank", {}, Change::modified, {}},
        {Kind::changed, "both", {}, Change::modified, Change::modified},
        {Kind::changed, "added-deleted", {}, Change::added, Change::deleted},
        {Kind::changed, "new name", "old name", Change::renamed, {}},
        {Kind::conflicted, "conflict", {}, Change::unmerged, Change::unmerged},
        {Kind::untracked, "notes.txt", {}, {}, {}},
        {Kind::changed, "odd-code", {}, {}, {}},
    };
    EXPECT_EQ(status.entries, expected);

    const auto paths = [](const std::vector<GitStatusEntry>& entries) {
        std::vector<std::string> names;
        for (const auto& entry : entries)
            names.push_back(entry.path);
        return names;
    };
    using Names = std::vector<std::string>;
    // An entry with changes on both sides, such as "both", is in the staged and the unstaged list.
    // The conflict is in neither, although both its sides are set, and "odd-code" is in none of
    // the four.
    EXPECT_EQ(paths(status.staged()), (Names{" leading blank", "both", "added-deleted", "new name"}));
    EXPECT_EQ(paths(status.unstaged()), (Names{"dir/with blanks.txt", "both", "added-deleted"}));
    EXPECT_EQ(paths(status.untracked()), Names{"notes.txt"});
    EXPECT_EQ(paths(status.conflicted()), Names{"conflict"});
    EXPECT_FALSE(status.isClean());
}

TEST(GitStatusParse, CutOutputKeepsOnlyCompleteRecords) {
    struct Case {
        std::string text;
        std::size_t entries;
    };
    // A record counts once its NUL has arrived, and a rename only once both of its records have.
    // The last case shows that a byte which is not UTF-8 does not make a complete record look cut.
    const Case cases[] = {
        {records({"? a"}) + "? partial", 1},
        {records({"? a", "2 R. N... 100644 100644 100644 0123 4567 R100 new"}),
         1}, // its old path was cut off
        {records({"? a"}) + "2 R. N... 100644 100644 100644 0123 4567 R100 new", 1},
        {records({"? a", "? b\xff"}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto status = GitStatus::parse(c.text, true);
        EXPECT_EQ(status.entries.size(), c.entries);
        EXPECT_TRUE(status.isTruncated);
    }
}

// A path names the file to git again, so it keeps git's bytes; what is only shown is made UTF-8, and so is
// the JSON form, which cannot hold other bytes.
TEST(GitStatusParse, PathsKeepGitsBytes) {
    const auto status = GitStatus::parse(
        records({"# branch.head ma\xffin", "# branch.upstream o/\xff", "? b\xff", "? \xef\xbf\xbd.txt",
                 "2 R. N... 100644 100644 100644 0123 4567 R100 n\xfe", "o\xfd"}),
        false);
    // Each stray byte becomes one U+FFFD in the branch and upstream names, whereas the paths below
    // must compare equal byte for byte.
    EXPECT_EQ(status.head, GitHead::branch("ma\uFFFDin"));
    EXPECT_EQ(status.upstream, "o/\uFFFD");
    const std::vector<GitStatusEntry> expected{
        {Kind::untracked, "b\xff", {}, {}, {}},
        {Kind::untracked, "\uFFFD.txt", {}, {}, {}},
        {Kind::changed, "n\xfe", "o\xfd", Change::renamed, {}},
    };
    EXPECT_EQ(status.entries, expected);

    const std::string text = json::dump(toJson(status));
    EXPECT_TRUE(utf8::isValid(text));
    auto reread = gitStatusFromJson(*json::parse(text));
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread->entries[0].path, "b\uFFFD");
    EXPECT_EQ(reread->entries[2].originalPath, "o\uFFFD");
}

// A malformed untracked record whose second character takes several bytes: the path starts at the
// next whole character, so it is still UTF-8. A well-formed one keeps every byte of its path, a first
// byte that starts no character too, as a tracked path does.
TEST(GitStatusParse, UntrackedPathsStartOnACharacter) {
    struct Case {
        std::string record;
        std::string path;
    };
    // With the blank in place the path starts at the third byte, whatever that byte is. Without
    // it, the whole character after "?" is skipped: two bytes in "?\xC3\xA9tude", three in
    // "?\xE2\x80\xA8x". The literal "\x80" is kept apart from "abc" because a hex escape would
    // take those letters as further digits.
    const Case cases[] = {
        {"? notes.txt", "notes.txt"},
        {"? \x80"
         "abc",
         "\x80"
         "abc"},
        {"? \xBF\xBFx", "\xBF\xBFx"},
        {"? \xA9", "\xA9"},
        {"?\xC3\xA9tude", "tude"},
        {"?\xE2\x80\xA8x", "x"},
        {"?\xC3\xA9", ""},
        {"?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const auto status = GitStatus::parse(records({c.record}), false);
        // Even a bare "?" has to give an entry, with an empty path. The assertion also keeps
        // front() from running on an empty vector.
        ASSERT_EQ(status.entries.size(), 1u);
        EXPECT_EQ(status.entries.front().path, c.path);
        EXPECT_EQ(status.entries.front().kind, Kind::untracked);
    }
}

TEST(GitModels, RecordsRoundTripThroughJson) {
    GitStatus status;
    status.head = GitHead::branch("main");
    status.headOID = "abc";
    status.ahead = 2;
    status.entries = {{Kind::changed, "b", "a", Change::renamed, {}}, {Kind::untracked, "u", {}, {}, {}}};
    const auto object = toJson(status);
    // A case with a value is an object keyed by the case name, its value under "_0"; a case
    // without one holds an empty object, as the detached head below does.
    EXPECT_EQ(object.at("head"), (json::Json{{"branch", {{"_0", "main"}}}}));
    EXPECT_EQ(object.at("entries")[0].at("index"), "R");
    // An unset optional leaves its key out, and reading the object back must turn the absent key
    // into an unset value again.
    EXPECT_FALSE(object.contains("behind"));
    EXPECT_EQ(*gitStatusFromJson(object), status);
    EXPECT_EQ(toJson(GitHead::detached()), (json::Json{{"detached", json::Json::object()}}));
    EXPECT_EQ(*gitHeadFromJson(toJson(GitHead::detached())), GitHead::detached());

    const GitCommit commit{"h", "s", "n", "e", *parseIso8601("2024-05-01T10:30:00Z"), "subject"};
    EXPECT_EQ(*gitCommitFromJson(toJson(commit)), commit);
    const GitDiff diff{"", true};
    EXPECT_TRUE(diff.isEmpty());
    EXPECT_EQ(*gitDiffFromJson(toJson(diff)), diff);
    // "." stands for no change on a side, so it maps to no kind at all.
    EXPECT_FALSE(caseFromText<GitChangeKind>(".").has_value());
    EXPECT_EQ(caseFromText<GitChangeKind>("T"), Change::typeChanged);
}

} // namespace
} // namespace ravlen
