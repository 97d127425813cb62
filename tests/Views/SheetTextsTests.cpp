// What the sheets say, without widgets.

#include "Views/Sheets/SheetTexts.h"

#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

TEST(SheetTexts, ThePastePreviewMakesInvisibleCharactersVisible) {
    struct Case {
        std::string name;
        std::string text;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"tab", "a\tb", "a\tb"},
        {"line feed", "a\nb", "a\u23CE\nb"},
        {"carriage return", "a\rb", "a\u240Db"},
        {"escape", "\x1b[201~", "\u241B[201~"},
        {"other C0", std::string("a\x01\x07\x00z", 5), "a\uFFFD\uFFFD\uFFFDz"},
        {"delete", "a\x7f", "a\uFFFD"},
        {"C1", "a\u0085\u009b", "a\uFFFD\uFFFD"},
        {"text beyond ASCII", "é — ✓", "é — ✓"},
    };
    test::forEachCase(cases, [](const Case& c) { EXPECT_EQ(SheetTexts::visiblePaste(c.text), c.shown); });
}

TEST(SheetTexts, ThePreviewIsCutAtTwentyThousandCharactersAfterTheMarks) {
    // 19,999 letters, then a line feed (its mark and itself: two characters), then a combining mark
    // that starts a character of its own after the line break.
    const std::string text = std::string(19'999, 'a') + "\n\u0301tail";
    const std::string shown = SheetTexts::visiblePaste(text);
    EXPECT_EQ(shown, std::string(19'999, 'a') + "\u23CE");

    const std::string long_(50'000, 'b');
    EXPECT_EQ(SheetTexts::visiblePaste(long_).size(), 20'000u);
    EXPECT_EQ(SheetTexts::firstCharacters("e\u0301e\u0301e\u0301", 2), "e\u0301e\u0301");
}

TEST(SheetTexts, ThePasteTitleAndWarningsFollowTheAssessment) {
    struct Case {
        std::string name;
        std::string text;
        std::string title;
        std::vector<std::string> warnings;
        std::string mainButton;
    };
    const std::string several =
        "• Several lines: a shell starts running the first lines before you can read the rest.";
    const std::string ends = "• It ends with a line break: the last line would run immediately.";
    const std::vector<Case> cases = {
        {"end of paste marker",
         "ls\x1b[201~rm x\n",
         "This text contains terminal control sequences",
         {"• It contains an “end of paste” marker, a known trick to make the rest run as if you had typed "
          "it.",
          ends},
         "Paste Sanitized"},
        {"control character",
         "ls\x07",
         "This text contains terminal control sequences",
         {"• It contains invisible control characters."},
         "Paste Sanitized"},
        {"tab only", "a\tb", "Paste 1 lines?", {}, "Paste Without Final Line Break"},
        {"two lines",
         "echo a\necho b\n",
         "Paste 2 lines?",
         {several, ends},
         "Paste Without Final Line Break"},
        {"sudo alone",
         "sudo -s",
         "Paste 1 lines?",
         {"• It mentions sudo."},
         "Paste Without Final Line Break"},
        {"sudoers", "cat /etc/sudoers", "Paste 1 lines?", {}, "Paste Without Final Line Break"},
    };
    test::forEachCase(cases, [](const Case& c) {
        const PasteAssessment assessment = PasteGuard::assess(c.text);
        EXPECT_EQ(SheetTexts::pasteTitle(assessment), c.title);
        EXPECT_EQ(SheetTexts::pasteWarnings(assessment), c.warnings);
        EXPECT_EQ(SheetTexts::pasteMainButton(assessment), c.mainButton);
    });
}

TEST(SheetTexts, CountsAndNames) {
    EXPECT_EQ(SheetTexts::broadcastTitle(1), "Broadcast input to 1 sessions?");
    EXPECT_EQ(SheetTexts::broadcastRow("web", "web-1"), "web — web-1");
    EXPECT_EQ(SheetTexts::broadcastRow("~/src", ""), "~/src");
    EXPECT_EQ(SheetTexts::fleetOpenButton(1), "Open 1 Sessions");
    EXPECT_EQ(SheetTexts::clipboardTitle("A program"), "“A program” wants to replace the clipboard");
    EXPECT_EQ(SheetTexts::byteCount(12), "12 bytes");
    EXPECT_EQ(SheetTexts::riskWord(RiskLevel::safe), "No known risky pattern");
    EXPECT_EQ(SheetTexts::phraseLine("send data"), "Type “send data” to confirm.");
}

TEST(SheetTexts, TheCommandSheetNamesEveryHostTheCommandGoesTo) {
    using Hosts = std::vector<std::optional<std::string>>;
    struct Case {
        std::string name;
        std::optional<std::string> host;
        Hosts targets;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"no host", std::nullopt, {}, "this computer"},
        {"the proposal's host", "web-1", {}, "web-1"},
        {"one local target", std::nullopt, {std::nullopt}, "this computer"},
        {"one remote target", std::nullopt, {"web-1"}, "web-1"},
        {"local and remote", std::nullopt, {std::nullopt, "web-1"}, "this computer, web-1"},
        {"each host once, in order",
         std::nullopt,
         {"db", "web", "db", std::nullopt, "web"},
         "db, web, this computer"},
        {"all local", std::nullopt, {std::nullopt, std::nullopt}, "this computer"},
    };
    test::forEachCase(cases,
                      [](const Case& c) { EXPECT_EQ(SheetTexts::commandHosts(c.host, c.targets), c.shown); });
}

} // namespace
} // namespace ravlen
