#include "AIAssistant/JsonPrefix.h"
#include "Support/Json.h"

#include <gtest/gtest.h>

using namespace ravlen;

TEST(JsonPrefix, ClosesACutDocumentKeepingWhatArrivedWhole) {
    struct Case {
        std::string prefix;
        std::string closed;
    };
    // clang-format off
    const Case cases[] = {
        {R"({"choices":[{"message":{"content":"hello wor)", R"({"choices":[{"message":{"content":"hello wor"}}]})"},
        {R"({"a":"b"})", R"({"a":"b"})"},
        {R"("tex)", R"("tex")"},
        {R"({"a":"x\"y)", R"({"a":"x\"y"})"},
        // An escape or a character the cut went through is left out.
        {R"({"a":"x\)", R"({"a":"x"})"},
        {R"({"a":"x\u12)", R"({"a":"x"})"},
        {R"({"a":"x\ud83d)", R"({"a":"x"})"},
        {R"({"a":"x\ud83d\ude00y)", R"({"a":"x\ud83d\ude00y"})"},
        {"{\"a\":\"x\xC3", R"({"a":"x"})"},
        {"{\"a\":\"x\xE2\x82", R"({"a":"x"})"},
        {"{\"a\":\"x\xE2\x82\xAC", "{\"a\":\"x\xE2\x82\xAC\"}"},
        // So is a member or an element the cut split, and a number that might have gone on.
        {R"({"a":1,"b)", R"({"a":1})"},
        {R"({"a":1,"b":)", R"({"a":1})"},
        {R"({"a":1,"b":"c",)", R"({"a":1,"b":"c"})"},
        {R"({"a":12)", R"({})"},
        {R"({"a":tru)", R"({})"},
        {R"({"a":true,)", R"({"a":true})"},
        {R"({"a":[1,2)", R"({"a":[1]})"},
        {R"({"a":[1,2,)", R"({"a":[1,2]})"},
        {R"({"a":{"b":"c"},"d":[)", R"({"a":{"b":"c"},"d":[]})"},
        {R"({"a":[{"b":[)", R"({"a":[{"b":[]}]})"},
        {"", ""},
        {"  ", ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string closed = JsonPrefix::closed(c.prefix);
        EXPECT_EQ(closed, c.closed);
        if (!c.closed.empty()) {
            EXPECT_TRUE(json::parse(closed));
        }
    }
}
