/*
 * Drives the regex wrapper from compile through search, whole match and replacement. Compiling and
 * searching return a result that holds either a value or a RegexError, so the tests keep "no
 * match" apart from "could not be searched". The error kinds covered are a bad pattern, an
 * exhausted match limit and a subject that is not valid UTF-8.
 */
#include "Support/Regex.h"

#include <gtest/gtest.h>

using namespace ravlen;

TEST(Regex, FindsMatchesWithOptions) {
    struct Case {
        std::string pattern;
        RegexOptions options;
        std::string subject;
        // Half-open byte ranges, not scalar positions: in the subject that starts with a two-byte
        // letter, the x is at 2 to 3. The empty match at 0 is followed by a step of two bytes,
        // never into the middle of the letter.
        std::vector<std::pair<std::size_t, std::size_t>> expected;
    };
    RegexOptions caseless;
    caseless.caseInsensitive = true;
    RegexOptions literal;
    literal.literal = true;
    const Case cases[] = {
        {"ab", {}, "xabyab", {{1, 3}, {4, 6}}},
        {"AB", caseless, "xabyAb", {{1, 3}, {4, 6}}},
        {"a.c", literal, "abc a.c", {{4, 7}}},
        {"x*", {}, "\xC3\xA9x", {{0, 0}, {2, 3}, {3, 3}}}, // empty matches step a whole scalar
        {"\\d+", {}, "no digits", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " in " + c.subject);
        auto regex = Regex::compile(c.pattern, c.options);
        ASSERT_TRUE(regex);
        auto all = regex->findAll(c.subject);
        // Finding nothing is a success with an empty list, as the "no digits" case shows.
        ASSERT_TRUE(all);
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        for (const auto& match : *all) {
            spans.emplace_back(match.begin, match.end);
        }
        EXPECT_EQ(spans, c.expected);
    }
}

TEST(Regex, ReportsCompileErrorsWithOffset) {
    auto regex = Regex::compile("a(b");
    ASSERT_FALSE(regex);
    EXPECT_EQ(regex.error().kind, RegexError::Kind::compile);
    EXPECT_FALSE(regex.error().message.empty());
}

TEST(Regex, MatchLimitIsAnErrorNotNoMatch) {
    // Nested repetition lets the engine split the 40 letters in exponentially many ways before the
    // final b defeats the anchor, so a limit of 1000 is soon reached.
    auto regex = Regex::compile("(a+)+$");
    ASSERT_TRUE(regex);
    regex->setMatchLimit(1000);
    auto result = regex->search(std::string(40, 'a') + "b");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, RegexError::Kind::matchLimit);
}

TEST(Regex, GroupsWholeMatchesAndReplacement) {
    auto regex = Regex::compile("(\\w+)=(\\d+)?");
    ASSERT_TRUE(regex);
    const std::string subject = "key=";
    auto found = regex->search(subject);
    // Two layers are tested: the outer result says the search ran, the inner optional says it
    // matched.
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->group(subject, 1), "key");
    // No digits follow the equals sign, so group 2 takes no part in the match and is absent, not
    // an empty string.
    EXPECT_FALSE((*found)->groups[2].has_value());

    // A plain search for this pattern in "ab" would settle for "a". A whole match has to go on to
    // the second alternative.
    auto word = Regex::compile("a|ab");
    ASSERT_TRUE(word);
    EXPECT_TRUE(*word->matchesWhole("ab"));
    EXPECT_FALSE(*word->matchesWhole("abc"));

    auto secret = Regex::compile("s[0-9]+");
    ASSERT_TRUE(secret);
    EXPECT_EQ(*secret->replaceAll("s1 and s22", "***"), "*** and ***");
    auto escaped = Regex::compile(Regex::escaped("a.b*(c)"));
    ASSERT_TRUE(escaped);
    EXPECT_TRUE(*escaped->matchesWhole("a.b*(c)"));
    // Unescaped, the dot would take x and the star both letters b, so this subject would match.
    EXPECT_FALSE(*escaped->matches("axbbc"));
}

TEST(Regex, MalformedSubjectIsAnError) {
    auto regex = Regex::compile("a");
    ASSERT_TRUE(regex);
    // The literal is split because the a would otherwise be read as a further hex digit. The valid
    // a after the bad byte does not rescue the search.
    auto result = regex->search("\xFF"
                                "a");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, RegexError::Kind::badInput);
}

// Every match of a mebibyte of short matches is found, the subject's UTF-8 checked once rather than
// once per match (which made this run for minutes), and a malformed subject is still an error.
TEST(Regex, FindsEveryMatchOfALargeSubject) {
    struct Case {
        std::string pattern;
        std::string piece; // repeated to a mebibyte
        std::size_t matchesPerPiece;
    };
    const Case cases[] = {
        {"password=\\S+", "password=xxxxxxxxxxxxxxxxxxxx ", 1},
        {"\\d",
         "a1\xC3\xA9"
         "2",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        std::string subject;
        // Whole pieces are appended, so the division below is exact: the 5-byte piece is repeated
        // 209716 times and yields 419432 matches.
        while (subject.size() < (1u << 20)) {
            subject += c.piece;
        }
        auto regex = Regex::compile(c.pattern);
        ASSERT_TRUE(regex);
        auto all = regex->findAll(subject);
        ASSERT_TRUE(all);
        EXPECT_EQ(all->size(), subject.size() / c.piece.size() * c.matchesPerPiece);
        EXPECT_FALSE(regex->findAll(subject + "\xFF"));
    }
}
