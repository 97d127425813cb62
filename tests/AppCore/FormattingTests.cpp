/*
 * Checks the text made for paths, durations and byte counts, the decision taken for a link, and
 * the drop edge and payload text of a dragged pane or tab. Each test walks a table of inputs and
 * expected results through plain function calls, with no window or model. The checks do not stop
 * at a failure, so a wrong row is reported with its input and the rows after it still run. The
 * tests share no state and can run in any order.
 */
#include "AppCore/Formatters.h"
#include "AppCore/LinkPolicy.h"
#include "AppCore/PaneDrag.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ravlen {
namespace {

TEST(Formatters, PathsInsideTheHomeFolderAreAbbreviated) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // The home folder must end at a path separator: "/home/me2/src" begins with "/home/me" but is
    // another folder. A trailing slash after the home folder is kept.
    const Case cases[] = {{"/home/me", "~"},
                          {"/home/me/src", "~/src"},
                          {"/home/me2/src", "/home/me2/src"},
                          {"/tmp", "/tmp"},
                          {"/home/me/", "~/"}};
    for (const Case& item : cases)
        EXPECT_EQ(Formatters::abbreviate(item.path, "/home/me"), item.expected) << item.path;
}

TEST(Formatters, DurationsAreWholeSecondsMinutesOrHours) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // Fractions are cut, not rounded, so 59.9 stays below a minute. From an hour on the seconds
    // are dropped: 3725 is 1 h 2 min 5 s and shows as "1h 2m".
    const Case cases[] = {{59.9, "59s"},   {60, "1m 0s"},   {65, "1m 5s"},   {3599, "59m 59s"},
                          {3600, "1h 0m"}, {3725, "1h 2m"}, {7322, "2h 2m"}, {-3, "-3s"}};
    for (const Case& item : cases)
        EXPECT_EQ(Formatters::duration(item.seconds), item.expected) << item.seconds;
}

TEST(Formatters, MemorySizesCountInUnitsOf1024WithoutZeroFractions) {
    struct Case {
        std::uint64_t bytes;
        const char* expected;
    };
    constexpr std::uint64_t KB = 1024, MB = KB * KB, GB = MB * KB;
    // Kilobytes show no decimals, megabytes at most one and gigabytes at most two. The unit is
    // settled after rounding, so a value that would round to 1024 moves up to the next unit. MB /
    // 20 is cut to 52428, which puts the sum just under 1.05 MB, and one more byte tips it to 1.1.
    // The largest 64-bit count is one byte short of 16 EB and rounds up to it.
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "1 bytes"},
        {1023, "1023 bytes"},
        {KB, "1 KB"},
        {KB + 511, "1 KB"}, // 1.499 KB
        {KB + 512, "2 KB"}, // halves round up
        {500 * KB, "500 KB"},
        {MB - 1, "1 MB"}, // 1023.999 KB would read "1024 KB"
        {MB, "1 MB"},
        {MB + MB / 2, "1.5 MB"},
        {MB + MB / 20, "1 MB"},       // just below 1.05 MB
        {MB + MB / 20 + 1, "1.1 MB"}, // just above
        {10 * MB + MB / 4, "10.3 MB"},
        {GB - 1, "1 GB"},
        {GB, "1 GB"},
        {GB + GB / 2, "1.5 GB"},
        {2 * GB + GB / 4, "2.25 GB"},
        {GB + GB / 100, "1.01 GB"},
        {1024 * GB, "1 TB"},
        {3 * 1024 * 1024 * GB, "3 PB"},
        {std::numeric_limits<std::uint64_t>::max(), "16 EB"},
    };
    for (const Case& item : cases)
        EXPECT_EQ(Formatters::memory(item.bytes), item.expected) << item.bytes;
}

TEST(LinkPolicy, SchemesDecideInAnyLetterCase) {
    using LinkPolicy::Decision;
    struct Case {
        const char* scheme;
        Decision expected;
    };
    // A scheme that is not listed, or none at all, leads to a question instead of a refusal.
    // "File" is revealed here with no host given, the same result as for an empty host.
    const Case cases[] = {
        {"HTTPS", Decision::open},      {"MailTo", Decision::open},       {"http", Decision::open},
        {"File", Decision::reveal},     {"JavaScript", Decision::refuse}, {"DATA", Decision::refuse},
        {"vbscript", Decision::refuse}, {"ssh", Decision::ask},           {"", Decision::ask}};
    for (const Case& item : cases)
        EXPECT_EQ(LinkPolicy::decision(item.scheme), item.expected) << item.scheme;
}

TEST(LinkPolicy, OnlyAFileLinkToThisComputerIsRevealed) {
    using LinkPolicy::Decision;
    struct Case {
        const char* host;
        Decision expected;
    };
    // The whole host name is compared, so a longer name that begins with "localhost" is refused.
    // The loopback address is refused too, since only the name counts.
    const Case cases[] = {{"", Decision::reveal},          {"localhost", Decision::reveal},
                          {"LocalHost", Decision::reveal}, {"otherhost", Decision::refuse},
                          {"127.0.0.1", Decision::refuse}, {"localhost.example.com", Decision::refuse}};
    for (const Case& item : cases)
        EXPECT_EQ(LinkPolicy::decision("file", item.host), item.expected) << item.host;
    EXPECT_EQ(LinkPolicy::decision("https", "otherhost"), Decision::open) << "only file links are local";
}

TEST(PaneDrag, TheNearestEdgeWinsAndTiesGoLeftRightTopBottom) {
    struct Case {
        double x, y;
        DropEdge expected;
    };
    // x and y are fractions of the pane, with y growing downwards. At (0.2, 0.2) left and top are
    // equally near and left wins; at (0.8, 0.8) right wins over bottom; the centre ties all four
    // and gives left.
    const Case cases[] = {{0.1, 0.5, DropEdge::left}, {0.9, 0.5, DropEdge::right},
                          {0.5, 0.05, DropEdge::top}, {0.5, 0.95, DropEdge::bottom},
                          {0.5, 0.5, DropEdge::left}, {0.2, 0.2, DropEdge::left},
                          {0.8, 0.8, DropEdge::right}};
    for (const Case& item : cases)
        EXPECT_EQ(PaneDrag::edge(item.x, item.y), item.expected) << item.x << ", " << item.y;
}

TEST(Formatters, TimesOutsideAWholeSecondCountShowAsNoTime) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // The first three values fit no integer type, and converting them in C++ is undefined, so they
    // must be caught before the conversion. -0.5 is cut to zero and shows no minus sign. There is
    // no unit above hours: three days and 61 seconds read "72h 1m".
    const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), "0s"},
                          {std::numeric_limits<double>::infinity(), "0s"},
                          {1e300, "0s"},
                          {-0.5, "0s"},
                          {86400 * 3 + 61, "72h 1m"}};
    for (const Case& item : cases)
        EXPECT_EQ(Formatters::duration(item.seconds), item.expected) << item.seconds;
    // A home folder given with a trailing slash is the same folder.
    EXPECT_EQ(Formatters::abbreviate("/home/me/src", "/home/me/"), "~/src");
    // An empty home folder is a prefix of every path, so it must leave the path unchanged.
    EXPECT_EQ(Formatters::abbreviate("/home/me", ""), "/home/me");
}

TEST(PaneDrag, PointsOnTheEdgesAndCornersKeepTheCandidateOrder) {
    struct Case {
        double x, y;
        DropEdge expected;
    };
    // In a corner two distances are zero and the order decides: (0, 1) is left, not bottom, and
    // (1, 0) is right, not top. At (0.7, 0.2) the top is 0.2 away and the right 0.3, so the top
    // wins.
    const Case cases[] = {{0, 0, DropEdge::left},    {1, 0, DropEdge::right},     {0, 1, DropEdge::left},
                          {1, 1, DropEdge::right},   {0.5, 0, DropEdge::top},     {0.5, 1, DropEdge::bottom},
                          {0.7, 0.2, DropEdge::top}, {0.3, 0.9, DropEdge::bottom}};
    for (const Case& item : cases)
        EXPECT_EQ(PaneDrag::edge(item.x, item.y), item.expected) << item.x << ", " << item.y;
}

TEST(PaneDrag, PayloadsAreThePrefixAndTheWholeRestAUuidInEitherCase) {
    const std::string upper = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    const PaneID pane(*Uuid::parse(upper));
    EXPECT_EQ(PaneDrag::panePayload(pane), "ravlen-pane:" + upper);
    // The prefix has 12 characters and the UUID 36.
    EXPECT_EQ(PaneDrag::panePayload(pane).size(), 48u);
    // The tab is built from the same UUID, so only the prefix tells the two payloads apart.
    EXPECT_EQ(PaneDrag::tabPayload(TabID(pane.raw())), "ravlen-tab:" + upper);

    struct Case {
        std::string input;
        bool pane;
        bool tab;
    };
    // The prefix must match exactly, letter case included, while the UUID may be in either case.
    // Nothing may stand before or after: a space, a line feed, braces, a UUID one character short
    // or a digit that is not hexadecimal gives no result.
    const Case cases[] = {
        {"ravlen-pane:" + upper, true, false},
        {"ravlen-pane:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", true, false},
        {"ravlen-tab:" + upper, false, true},
        {"ravlen-pane:" + upper + "\n", false, false},
        {" ravlen-pane:" + upper, false, false},
        {"Ravlen-Pane:" + upper, false, false},
        {"ravlen-pane:{" + upper + "}", false, false},
        {"ravlen-pane:" + upper.substr(0, 35), false, false},
        {"ravlen-pane:0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8FG", false, false},
        {"ravlen-pane:", false, false},
        {"", false, false},
        {upper, false, false},
    };
    for (const Case& item : cases) {
        const auto parsedPane = PaneDrag::paneFromPayload(item.input);
        EXPECT_EQ(parsedPane.has_value(), item.pane) << item.input;
        // A failed EXPECT does not stop the loop, so the value is read only when there is one. The
        // lower-case row must give the same pane as the upper-case one.
        if (parsedPane) {
            EXPECT_EQ(*parsedPane, pane) << item.input;
        }
        const auto parsedTab = PaneDrag::tabFromPayload(item.input);
        EXPECT_EQ(parsedTab.has_value(), item.tab) << item.input;
        if (parsedTab) {
            EXPECT_EQ(parsedTab->raw(), pane.raw()) << item.input;
        }
    }
}

} // namespace
} // namespace ravlen
