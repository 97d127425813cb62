#include "AppCore/Formatters.h"
#include "AppCore/LinkPolicy.h"
#include "AppCore/PaneDrag.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

TEST(Formatters, PathsInsideTheHomeFolderAreAbbreviated) {
    struct Case {
        const char* path;
        const char* expected;
    };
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
    const Case cases[] = {{59.9, "59s"},   {60, "1m 0s"},   {65, "1m 5s"},   {3599, "59m 59s"},
                          {3600, "1h 0m"}, {3725, "1h 2m"}, {7322, "2h 2m"}, {-3, "-3s"}};
    for (const Case& item : cases)
        EXPECT_EQ(Formatters::duration(item.seconds), item.expected) << item.seconds;
}

TEST(LinkPolicy, SchemesDecideInAnyLetterCase) {
    using LinkPolicy::Decision;
    struct Case {
        const char* scheme;
        Decision expected;
    };
    const Case cases[] = {
        {"HTTPS", Decision::open},      {"MailTo", Decision::open},       {"http", Decision::open},
        {"File", Decision::reveal},     {"JavaScript", Decision::refuse}, {"DATA", Decision::refuse},
        {"vbscript", Decision::refuse}, {"ssh", Decision::ask},           {"", Decision::ask}};
    for (const Case& item : cases)
        EXPECT_EQ(LinkPolicy::decision(item.scheme), item.expected) << item.scheme;
}

TEST(PaneDrag, TheNearestEdgeWinsAndTiesGoLeftRightTopBottom) {
    struct Case {
        double x, y;
        DropEdge expected;
    };
    const Case cases[] = {{0.1, 0.5, DropEdge::left}, {0.9, 0.5, DropEdge::right},
                          {0.5, 0.05, DropEdge::top}, {0.5, 0.95, DropEdge::bottom},
                          {0.5, 0.5, DropEdge::left}, {0.2, 0.2, DropEdge::left},
                          {0.8, 0.8, DropEdge::right}};
    for (const Case& item : cases)
        EXPECT_EQ(PaneDrag::edge(item.x, item.y), item.expected) << item.x << ", " << item.y;
}

} // namespace
} // namespace ravlen
