/*
 * Follows a paste through the guard: assess measures the text, decide and route turn that
 * assessment and the user's policy into an action, and sanitize rewrites the text itself. Decide
 * and route see only the assessment, never the text, so whatever they depend on has to be recorded
 * there. The tables fix the edges between harmless text, text that needs a question and text that
 * must be changed.
 */
#include "TerminalCore/PasteGuard.h"

#include "VisibleBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen {
namespace {

using testing::visible;

TEST(PasteGuard, AssessesLinesBytesAndFlags) {
    struct Case {
        std::string text;
        PasteAssessment expected;
    };
    // The first two values are lines and bytes. CR LF is one break and a final break opens no new
    // line, so "a\r\n\r\nb\r\n" has 3 lines, the middle one empty, in 8 bytes. The last flag needs
    // sudo as a word of its own: "sudo-rs" sets it, but "sudoers", "my_sudo" and "Sudo" do not. A
    // tab is not counted as a control character.
    const std::vector<Case> cases{
        {"", {}},
        {"\n", {0, 1, false, false, false, true, false}},
        {"ls -l\n", {1, 6, false, false, false, true, false}},
        {"ls\npwd", {2, 6, true, false, false, false, false}},
        {"a\rb\rc", {3, 5, true, false, false, false, false}},
        {"a\r\n\r\nb\r\n", {3, 8, true, false, false, true, false}},
        {"echo \x1b[201~ rm", {1, 14, false, true, true, false, false}},
        {"echo \xC2\x9B"
         "201~",
         {1, 11, false, true, true, false, false}},
        {"ring\x07", {1, 5, false, true, false, false, false}},
        {"next\xC2\x85line", {1, 10, false, true, false, false, false}},
        {"a\tb\r\nc", {2, 6, true, false, false, false, false}},
        {"sudo rm -rf /", {1, 13, false, false, false, false, true}},
        {"sudo-rs ls", {1, 10, false, false, false, false, true}},
        {"cat /etc/sudoers", {1, 16, false, false, false, false, false}},
        {"my_sudo x", {1, 9, false, false, false, false, false}},
        {"Sudo x", {1, 6, false, false, false, false, false}},
        {"x;sudo\tls", {1, 9, false, false, false, false, true}},
        {"caf\xC3\xA9 sudo\xCC\x81", {1, 12, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(visible(c.text));
        EXPECT_EQ(PasteGuard::assess(c.text), c.expected);
    }
}

TEST(PasteGuard, DecidesUnderEachPolicy) {
    struct Case {
        std::string text;
        PasteDecision never, multiline, always;
    };
    using enum PasteDecision;
    // Control characters and paste end markers need confirming even under never, and empty text
    // passes even under always. Under multiline, one line with a final break is confirmed because
    // the break would run it, while a lone break has no line to run and passes. The sudo flag
    // alone does not cause a question there.
    const std::vector<Case> cases{
        {"", allow, allow, allow},
        {"ls", allow, allow, confirm},
        {"ls\n", allow, confirm, confirm},
        {"ls\npwd", allow, confirm, confirm},
        {"\n", allow, allow, confirm},
        {"x\x1b[201~", confirm, confirm, confirm},
        {"x\x07", confirm, confirm, confirm},
        {"sudo ls", allow, allow, confirm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(visible(c.text));
        const PasteAssessment assessment = PasteGuard::assess(c.text);
        EXPECT_EQ(PasteGuard::decide(assessment, PasteConfirmation::never), c.never);
        EXPECT_EQ(PasteGuard::decide(assessment, PasteConfirmation::multiline), c.multiline);
        EXPECT_EQ(PasteGuard::decide(assessment, PasteConfirmation::always), c.always);
    }
}

TEST(PasteGuard, APasteThatMustBeConfirmedIsNeverSentWhenNobodyCanConfirmIt) {
    struct Case {
        std::string text;
        PasteConfirmation policy;
        PasteRoute withWindow, withoutWindow;
    };
    using enum PasteRoute;
    // The two routes differ only where the decision is to confirm: with a window the user is
    // asked, without one the paste is refused. It does not fall back to sending.
    const std::vector<Case> cases{
        {"ls", PasteConfirmation::multiline, sendNow, sendNow},
        {"ls\n", PasteConfirmation::multiline, askUser, refuse},
        {"ls\npwd", PasteConfirmation::never, sendNow, sendNow},
        {"x\x1b[201~rm -rf ~\n", PasteConfirmation::never, askUser, refuse},
        {"make", PasteConfirmation::always, askUser, refuse},
        {"", PasteConfirmation::always, sendNow, sendNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(visible(c.text) + " policy " + std::to_string(int(c.policy)));
        const PasteAssessment assessment = PasteGuard::assess(c.text);
        EXPECT_EQ(PasteGuard::route(assessment, c.policy, true), c.withWindow);
        EXPECT_EQ(PasteGuard::route(assessment, c.policy, false), c.withoutWindow);
    }
}

TEST(PasteGuard, SanitizesLineBreaksMarkersAndControls) {
    struct Case {
        std::string text;
        bool stripTrailingNewline;
        std::string expected;
    };
    // CR LF and a lone CR both become a line feed, whole markers disappear, and other controls
    // except tab are dropped. An eight-bit introducer loses only its control character, so its
    // "201~" remains as plain text. Stripping removes the whole run of final breaks, not just one.
    const std::vector<Case> cases{
        {"\x1b[200~echo a\r\n\x07\tb\x1b[201~\r", false, "echo a\n\tb\n"},
        {"ls\n\n\n", true, "ls"},
        {"ls\r\n\r\n", false, "ls\n\n"},
        {"a\xC2\x9B"
         "201~b\x7F",
         false, "a201~b"},
        {"\x1b[20\x1b[201~1~rm", false, "[201~rm"}, // a marker rebuilt by the removal loses its ESC
        {"caf\xC3\xA9\v", false, "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(visible(c.text));
        EXPECT_EQ(visible(PasteGuard::sanitize(c.text, c.stripTrailingNewline)), visible(c.expected));
    }
}

} // namespace
} // namespace ravlen
