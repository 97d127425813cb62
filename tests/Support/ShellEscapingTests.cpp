/*
 * Checks how paths are quoted for a shell command line. A path without control characters gets a
 * backslash before each special character, while one control character switches the whole path to
 * the $'...' form, where spaces and dollar signs stay bare.
 */
#include "Support/ShellEscaping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen {
namespace {

TEST(ShellEscaping, EscapePathQuotesEachSpecialCharacterOrUsesDollarQuotes) {
    struct Case {
        std::string path;
        std::string expected;
    };
    // The NUL case passes its length, 13, because a string built from the bare literal would end
    // at the NUL.
    const std::vector<Case> cases = {
        {"", "''"},
        {"/tmp/plain-file_1.txt", "/tmp/plain-file_1.txt"},
        {"/Users/me/My File", "/Users/me/My\\ File"},
        {"a,b:c@d+e", "a,b:c@d+e"},
        // Tab is on the list too, but a path holding one always takes the $'...' form below.
        {" !\"#$&'()*;<>?[\\]^`{|}~=%",
         "\\ \\!\\\"\\#\\$\\&\\'\\(\\)\\*\\;\\<\\>\\?\\[\\\\\\]\\^\\`\\{\\|\\}\\~\\=\\%"},
        {"/tmp/caf\xC3\xA9 \xE2\x9C\x93", "/tmp/caf\xC3\xA9\\ \xE2\x9C\x93"},
        {"line\nbreak", "$'line\\nbreak'"},
        {"tab\there\rand'quote\\", "$'tab\\there\\rand\\'quote\\\\'"},
        {std::string("nul\0esc\x1B del\x7F", 13), "$'nul\\x00esc\\x1b del\\x7f'"},
        {"caf\xC3\xA9\x01$", "$'caf\xC3\xA9\\x01$'"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        EXPECT_EQ(ShellEscaping::escapePath(testCase.path), testCase.expected);
    }
}

TEST(ShellEscaping, EscapePathsJoinsWithSpacesAndEndsWithOne) {
    // No paths give no text at all, not even the closing space, whereas one empty path still
    // yields a quoted empty argument.
    EXPECT_EQ(ShellEscaping::escapePaths(std::vector<std::string>{}), "");
    EXPECT_EQ(ShellEscaping::escapePaths(std::vector<std::string>{"/a b", "/c"}), "/a\\ b /c ");
    EXPECT_EQ(ShellEscaping::escapePaths(std::vector<std::string>{""}), "'' ");
}

} // namespace
} // namespace ravlen
