/*
 * Pins down the template language of snippets and their JSON form. The same placeholder syntax, a
 * name with an optional default after a colon, is read twice: by variables(), which lists what to
 * ask for, and by render(), which fills in values and can quote them as shellQuoted does. Most
 * checks are tables of inputs with exact outputs, and snippetWith supplies the fields that do not
 * matter to them.
 */
#include "SessionStore/Snippet.h"
#include "SessionStore/SnippetJson.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using json::Json;
using Values = std::map<std::string, std::string>;

Snippet snippetWith(std::string templateText) {
    return Snippet{Uuid::random(), "name", std::move(templateText), "", false};
}

TEST(Snippet, ListsEachVariableOnceWithItsFirstDefault) {
    struct Case {
        std::string templateText;
        std::vector<SnippetVariable> expected;
    };
    // Names lose the space around them, no-break spaces included, while defaults keep theirs: the
    // fourth case gives "name" with " x ". Case matters in names. A name starting with a digit, an
    // empty one, or a default with a closing brace inside makes the text no placeholder at all.
    const Case cases[] = {
        {"find {{path:.}} -type f -size +{{size:100M}} -exec ls -lh {} +", {{"path", "."}, {"size", "100M"}}},
        {"tail -n {{lines:200}} -f {{file}}", {{"lines", "200"}, {"file", ""}}},
        {"{{a:1}} {{a:2}}", {{"a", "1"}}},
        {"{{ name : x }}", {{"name", " x "}}},
        {"{{\u00A0name\u00A0}}", {{"name", ""}}},
        {"{{Name}} {{name}}", {{"Name", ""}, {"name", ""}}},
        {"{{empty:}}", {{"empty", ""}}},
        {"{{ml:line one\nline two}}", {{"ml", "line one\nline two"}}},
        {"{{2x}} {{}} {{a:b}c}} {x} {{ _ok }}", {{"_ok", ""}}},
        {"lsof -nP -iTCP -sTCP:LISTEN", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.templateText);
        EXPECT_EQ(snippetWith(testCase.templateText).variables(), testCase.expected);
    }
}

// A value that is present wins over the default even when it is empty, and defaults are quoted by
// the same rule as values.
TEST(Snippet, RendersValuesOverDefaultsAndQuotesWhatIsUnsafe) {
    struct Case {
        std::string templateText;
        Values values;
        bool quote;
        std::string expected;
    };
    // Without a value each placeholder uses its own default, so the two defaults of a render as "1
    // 2", although variables() lists only the first. Inserted text is not scanned again: a value
    // of "{{v}}" comes out as it is. Text that is no valid placeholder is copied unchanged.
    const Case cases[] = {
        {"find {{path:.}} -type f -size +{{size:100M}} -exec ls -lh {} +",
         {},
         true,
         "find . -type f -size +100M -exec ls -lh {} +"},
        {"tail -n {{lines:200}} -f {{file}}", {}, true, "tail -n 200 -f ''"},
        {"ls {{path:.}}", {{"path", "My Documents"}}, true, "ls 'My Documents'"},
        {"ls {{path:.}}", {{"path", "~/src"}}, true, "ls '~/src'"},
        {"echo {{word}}", {{"word", "it's"}}, true, "echo 'it'\\''s'"},
        {"echo {{word}}", {{"word", "$(reboot)"}}, true, "echo '$(reboot)'"},
        {"echo {{word}}", {{"word", "caf\u00E9"}}, true, "echo 'caf\u00E9'"},
        {"echo {{word}}", {{"word", "a-b_c.d/e:f@g%h+i=j,k"}}, true, "echo a-b_c.d/e:f@g%h+i=j,k"},
        {"ls {{path:.}}", {{"path", ""}}, true, "ls ''"},
        {"ls {{path:.}}", {{"path", ""}}, false, "ls "},
        {"ls {{path:.}}", {{"path", "My Documents"}}, false, "ls My Documents"},
        {"{{a:1}} {{a:2}}", {}, true, "1 2"},
        {"{{a:1}} {{a:2}}", {{"a", "z"}}, true, "z z"},
        {"{{v}}", {{"v", "{{v}}"}}, false, "{{v}}"},
        {"{{2x}} {{}} {{a:b}c}}", {{"a", "q"}}, false, "{{2x}} {{}} {{a:b}c}}"},
        {"{{ name : x }}", {}, true, "' x '"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.templateText + " quote=" + (testCase.quote ? "on" : "off"));
        EXPECT_EQ(snippetWith(testCase.templateText).render(testCase.values, testCase.quote),
                  testCase.expected);
    }
}

TEST(Snippet, ShellQuotingKeepsOnlyPlainlySafeTextBare) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Empty text becomes a pair of quotes, or the shell would see no argument. A single quote
    // cannot stand inside single quotes, so it closes them, adds an escaped quote and opens them
    // again.
    const Case cases[] = {
        {"", "''"},           {"plain", "plain"}, {"two words", "'two words'"}, {"'", "''\\'''"},
        {"*.txt", "'*.txt'"}, {"a\tb", "'a\tb'"}, {"\u00E9", "'\u00E9'"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(Snippet::shellQuoted(testCase.text), testCase.expected);
    }
}

TEST(SnippetJson, RoundTripsWithEveryKeyAndRejectsAMissingOne) {
    const Snippet snippet{Uuid::random(), "Tail a log", "tail -n {{lines:200}} -f {{file}}", "", true};
    const Json encoded = toJson(snippet);
    EXPECT_EQ(encoded["id"], snippet.id.text());
    EXPECT_EQ(encoded["template"], snippet.templateText);
    EXPECT_EQ(encoded.size(), 5u);
    // The same snippet twice must come back twice: decoding does not merge entries with equal ids.
    EXPECT_EQ(snippetsFromJson(toJson(std::vector<Snippet>{snippet, snippet})).value(),
              (std::vector<Snippet>{snippet, snippet}));

    for (const char* key : {"id", "name", "template", "note", "isFavorite"}) {
        SCOPED_TRACE(key);
        Json damaged = encoded;
        damaged.erase(key);
        EXPECT_FALSE(snippetsFromJson(Json::array({encoded, damaged})).ok());
    }
    Json badId = encoded;
    badId["id"] = "not-a-uuid";
    EXPECT_FALSE(snippetFromJson(badId).ok());
    Json badFlag = encoded;
    // The number 1 is not taken for true; the flag has to be a JSON boolean.
    badFlag["isFavorite"] = 1;
    EXPECT_FALSE(snippetFromJson(badFlag).ok());
}

} // namespace
} // namespace ravlen
