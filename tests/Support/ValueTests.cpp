/*
 * Checks the value types that cross a text boundary: JSON fields, ISO 8601 times and UUIDs. In
 * each, bad input comes back as an empty or failed result that the caller must test, and output
 * has one fixed form, such as sorted keys, whole UTC seconds or upper case digits.
 */
#include "Support/Iso8601.h"
#include "Support/Json.h"
#include "Support/Uuid.h"

#include <gtest/gtest.h>

#include <set>

using namespace ravlen;

TEST(Json, StrictReadersAcceptOnlyTheirType) {
    const auto value =
        json::Json::parse(R"({"i": 3, "f": 1.5, "w": 2.0, "n": -4, "b": true, "s": "x", "z": null})");
    EXPECT_EQ(*json::intField(value, "i"), 3);
    // A number written with a fraction part of zero still reads as an integer, while 1.5 is
    // refused rather than cut to 1.
    EXPECT_EQ(*json::intField(value, "w"), 2);
    EXPECT_FALSE(json::intField(value, "f"));
    EXPECT_FALSE(json::intField(value, "s"));
    // A negative number is refused, not wrapped to a large unsigned one.
    EXPECT_FALSE(json::unsignedField(value, "n"));
    EXPECT_EQ(*json::doubleField(value, "i"), 3.0);
    EXPECT_EQ(*json::boolField(value, "b"), true);
    EXPECT_FALSE(json::boolField(value, "i"));
    EXPECT_EQ(*json::textField(value, "s"), "x");
    // A null is not taken for an empty string.
    EXPECT_FALSE(json::textField(value, "z"));
    EXPECT_EQ(json::textField(value, "missing").error().message, "No value associated with key \"missing\".");
}

TEST(Json, DumpsSortedKeysAndParsesErrorsAsValues) {
    json::Json object;
    object["schemaVersion"] = 1;
    // Both levels are filled out of alphabetical order, so the dump shows sorting at each. The
    // invalid byte in the text is written as U+FFFD instead of making the dump fail.
    object["payload"] = json::Json::object({{"b", 0.1}, {"a", "\xFF"}});
    EXPECT_EQ(json::dump(object), "{\"payload\":{\"a\":\"\xEF\xBF\xBD\",\"b\":0.1},\"schemaVersion\":1}");
    EXPECT_FALSE(json::parse("{"));
    EXPECT_TRUE(json::parse("[1]"));
}

TEST(Iso8601, FormatsWholeSecondsAndParsesVariants) {
    // The extra 750 milliseconds are dropped, not rounded up to the next second.
    const SystemTime time = SystemTime{std::chrono::seconds{1714566600}} + std::chrono::milliseconds{750};
    EXPECT_EQ(formatIso8601(time), "2024-05-01T12:30:00Z");
    struct Case {
        std::string text;
        std::optional<long long> seconds;
    };
    // A signed 64-bit count of nanoseconds reaches about 9223372036.85 seconds either side of
    // 1970, so 9223372036 whole seconds fit and one more does not.
    const Case cases[] = {
        {"2024-05-01T12:30:00Z", 1714566600},
        {"2024-05-01T12:30:00.250Z", 1714566600},
        {"2024-05-01T14:30:00+02:00", 1714566600},
        {"1970-01-01T00:00:00Z", 0},
        {"2024-02-30T00:00:00Z", std::nullopt},
        {"2024-05-01 12:30:00Z", std::nullopt},
        {"2024-05-01T12:30:00", std::nullopt},
        {"2024-05-01T12:30:00Zjunk", std::nullopt},
        // Beyond what a nanosecond time point holds: refused, not wrapped around.
        {"1012-05-01T12:30:00+02:00", std::nullopt},
        {"9999-12-31T23:59:59Z", std::nullopt},
        {"1677-09-21T00:12:43Z", std::nullopt},
        {"1677-09-21T00:12:44Z", -9223372036LL},
        {"2262-04-11T23:47:16Z", 9223372036LL},
        {"2262-04-11T23:47:17Z", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = parseIso8601(c.text);
        // Stops here on a mismatch, so the expected seconds are dereferenced below only when they
        // exist.
        ASSERT_EQ(parsed.has_value(), c.seconds.has_value());
        if (parsed) {
            // Floor removes the fraction, which lets the .250 case share its expected value with
            // the whole second.
            EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(*parsed).time_since_epoch().count(),
                      *c.seconds);
        }
    }
}

TEST(Uuid, RandomIsVersionFourUpperCaseAndParsesStrictly) {
    std::set<std::string> seen;
    for (int index = 0; index < 100; ++index) {
        const Uuid uuid = Uuid::random();
        const std::string text = uuid.text();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 holds the version digit and index 19 the variant digit, whose two leading bits
        // are fixed, leaving 8, 9, A or B.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
        EXPECT_EQ(Uuid::parse(text), uuid);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->text(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // Missing hyphens, a missing digit, braces and a non-hex letter are each refused; only letter
    // case is lenient.
    for (const char* bad :
         {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
          "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Uuid::parse(bad));
    }
}
