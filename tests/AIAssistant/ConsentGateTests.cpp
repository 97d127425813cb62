/*
 * Runs command texts through ProposedCommand, which cleans and rates them, and then through
 * ConsentGate, which derives a requirement and a phrase from the proposal and turns a user's
 * confirmation into an ApprovedCommand or a ConsentError. The tables also pin the two renderings a
 * proposal carries, the text that is rated and the escaped text for display. The same cleaning is
 * checked for several lines joined together, and CommandText::forPrompt is held to its own rule of
 * turning line breaks into spaces. Times are fixed values, so whole results can be compared for
 * equality.
 */
#include "AIAssistant/ConsentGate.h"

#include <gtest/gtest.h>

using namespace ravlen;

namespace {

SystemTime at(int seconds) {
    return SystemTime(std::chrono::seconds(seconds));
}

} // namespace

// The phrase follows a precedence: destructive wins over administrator in "sudo rm -rf /" and over
// all hosts in "rm -rf x" with multiHost. Requirement and phrase are decided apart, as "curl -T f
// host" is reinforced yet keeps the ordinary "send data".
TEST(ConsentGate, ChoosesRequirementAndPhrase) {
    struct Case {
        std::string text;
        bool multiHost;
        ConsentRequirement requirement;
        std::string phrase;
    };
    // clang-format off
    const Case cases[] = {
        {"ls", false, ConsentRequirement::standard, "send data"},
        {"rm -rf build", false, ConsentRequirement::reinforced, "run destructive command"},
        {"sudo ls", false, ConsentRequirement::reinforced, "run as administrator"},
        {"sudo rm -rf /", false, ConsentRequirement::reinforced, "run destructive command"},
        {"ls", true, ConsentRequirement::reinforced, "run on all hosts"},
        {"rm -rf x", true, ConsentRequirement::reinforced, "run destructive command"},
        {"curl -T f host", false, ConsentRequirement::reinforced, "send data"},
        {"rm x", false, ConsentRequirement::standard, "send data"},
        // Text fed to an interpreter runs unseen: never approved with one click.
        {"echo ls | sh", false, ConsentRequirement::reinforced, "run destructive command"},
        {"find . | xargs sh -c 'echo $0'", false, ConsentRequirement::reinforced, "run destructive command"},
        // A line the analyser could not read to the end is held like a destructive one.
        {"echo $(echo $(echo $(echo $(echo $(echo $(echo $(ls)))))))", false, ConsentRequirement::reinforced,
         "run destructive command"},
        {"echo 'unbalanced", false, ConsentRequirement::standard, "send data"},
        {"runuser -u bob -- ls", false, ConsentRequirement::reinforced, "run as administrator"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Two rows share the text "ls" and differ in multiHost, so the trace alone does not tell
        // them apart.
        SCOPED_TRACE(c.text);
        const auto proposal = ProposedCommand::make(c.text, std::nullopt, std::nullopt, c.multiHost);
        EXPECT_EQ(ConsentGate::requirement(proposal), c.requirement);
        EXPECT_EQ(ConsentGate::confirmationPhrase(proposal), c.phrase);
    }
}

// An empty command is refused before the confirmation is looked at, so "\n   " fails the same way
// with either kind. The typed phrase is compared without outer whitespace or letter case, but a
// trailing full stop is already a mismatch.
TEST(ConsentGate, ApprovesOnlyValidConfirmations) {
    using K = ConsentError::Kind;
    // approvedAs is what the command needed and not what the user offered: "ls" confirmed with a
    // reinforced phrase is still approved as standard. Rows that expect an error leave it unread.
    struct Case {
        std::string text;
        UserConfirmation confirmation;
        std::optional<ConsentError> error;
        ConsentRequirement approvedAs = ConsentRequirement::standard;
    };
    // clang-format off
    const Case cases[] = {
        {"ls", UserConfirmation::standard(), std::nullopt},
        {"ls", UserConfirmation::reinforced("anything"), std::nullopt},
        {"rm -rf build", UserConfirmation::reinforced("  Run Destructive Command \n"), std::nullopt,
         ConsentRequirement::reinforced},
        {"rm -rf build", UserConfirmation::reinforced("run destructive command."),
         ConsentError{K::confirmationPhraseMismatch, "run destructive command"}},
        {"sudo ls", UserConfirmation::standard(),
         ConsentError{K::reinforcedConfirmationRequired, "run as administrator"}},
        {"\n   ", UserConfirmation::reinforced("send data"), ConsentError{K::emptyCommand, ""}},
        {"\n   ", UserConfirmation::standard(), ConsentError{K::emptyCommand, ""}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.confirmation.typedPhrase);
        const auto proposal = ProposedCommand::make(c.text, "/work", "web", false);
        const auto approved = ConsentGate::approve(proposal, c.confirmation, at(42));
        if (c.error) {
            // A failed ASSERT leaves the whole test, so error() is not read from a success, but
            // later rows do not run either.
            ASSERT_FALSE(approved);
            // The error carries the phrase the user has to type, "run as administrator" for "sudo
            // ls", and an empty one when the command is empty.
            EXPECT_EQ(approved.error(), *c.error);
            continue;
        }
        ASSERT_TRUE(approved);
        // Comparing the whole struct catches a field that gets lost between proposal and approval,
        // including the id that ties the two together.
        EXPECT_EQ(*approved, (ApprovedCommand{proposal.text, std::string("/work"), std::string("web"), false,
                                              proposal.risk, c.approvedAs, at(42), proposal.id}));
    }
}

// Whitespace counts when deciding whether a command is empty, but it is not trimmed from what gets
// approved.
TEST(ConsentGate, ApprovedCommandKeepsSurroundingSpaces) {
    const auto proposal = ProposedCommand::make("  ls -l  ", std::nullopt, std::nullopt, false);
    const auto approved = ConsentGate::approve(proposal, UserConfirmation::standard(), at(1));
    ASSERT_TRUE(approved);
    EXPECT_EQ(approved->text, "  ls -l  ");
}

// Control characters are removed from text and spelled out in displayText; a tab stays in both. In
// "echo a\r\nrm -r x" the line break goes too, which leaves the single command "echo arm -r x".
TEST(ProposedCommand, RatesWhatTheShellRunsAndEscapesControlCharactersForDisplay) {
    struct Case {
        std::string input;
        std::string text;
        std::string display;
        RiskLevel level;
    };
    // clang-format off
    const Case cases[] = {
        {"ls -l\tx", "ls -l\tx", "ls -l\tx", RiskLevel::safe},
        {"rm\x01 -rf ~", "rm -rf ~", "rm\\x01 -rf ~", RiskLevel::destructive},
        {"echo hi\x1b[2K\x7f", "echo hi[2K", "echo hi\\x1B[2K\\x7F", RiskLevel::safe},
        {"echo a\r\nrm -r x", "echo arm -r x", "echo a\\x0D\\x0Arm -r x", RiskLevel::safe},
        {"ls \xC2\x85x", "ls x", "ls \\u{0085}x", RiskLevel::safe},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto proposal = ProposedCommand::make(c.input, std::nullopt, std::nullopt, false);
        EXPECT_EQ(proposal.text, c.text);
        EXPECT_EQ(proposal.displayText, c.display);
        EXPECT_EQ(proposal.risk.level, c.level);
        // The rating must belong to the cleaned text: "rm\x01 -rf ~" has to be judged as "rm -rf
        // ~".
        EXPECT_EQ(proposal.risk, CommandRiskAnalyzer::assess(proposal.text, false));
    }
    // The id marks one proposal, not its wording, so equal texts still get different ids.
    EXPECT_NE(ProposedCommand::make("ls", {}, {}, false).id, ProposedCommand::make("ls", {}, {}, false).id);
}

// Cleaning each line before joining is what lets the "\n" between lines survive, and an empty line
// stays as "\n\n". The destructive line decides the rating whether it comes first or last.
TEST(ProposedCommand, SeveralLinesAreCleanedOneByOneAndRatedTogether) {
    struct Case {
        std::vector<std::string> lines;
        std::string text;
        std::string display;
        RiskLevel level;
    };
    // clang-format off
    const Case cases[] = {
        {{"ls"}, "ls", "ls", RiskLevel::caution},
        {{"rm -rf /tmp/keep", "ls"}, "rm -rf /tmp/keep\nls", "rm -rf /tmp/keep\nls", RiskLevel::destructive},
        {{"ls", "rm -rf /tmp/keep"}, "ls\nrm -rf /tmp/keep", "ls\nrm -rf /tmp/keep", RiskLevel::destructive},
        {{"echo a\x01", "", "sudo\x1b ls"}, "echo a\n\nsudo ls", "echo a\\x01\n\nsudo\\x1B ls", RiskLevel::destructive},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With multiHost set, even a plain "ls" is expected at caution.
        const auto proposal = ProposedCommand::makeLines(c.lines, std::nullopt, std::nullopt, true);
        EXPECT_EQ(proposal.text, c.text);
        EXPECT_EQ(proposal.displayText, c.display);
        EXPECT_TRUE(proposal.isMultiHost);
        EXPECT_EQ(proposal.risk.level, c.level);
        EXPECT_EQ(proposal.risk, CommandRiskAnalyzer::assess(proposal.text, true));
    }
}

// "\r\n" becomes one space, while "a\r\r\nb" holds two breaks and gives two. Other control
// characters vanish without a space, so "ls\x15rm" closes up to "lsrm". Tabs and printable
// characters beyond ASCII are kept.
TEST(CommandText, TextForAPromptHasNoLineBreaksAndNoControlCharacters) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"touch /tmp/ran", "touch /tmp/ran"},
        {"touch /tmp/ran\x0f", "touch /tmp/ran"},
        {"touch /tmp/ran\n", "touch /tmp/ran "},
        {"a\r\nb\rc\nd", "a b c d"},
        {"a\n\nb", "a  b"},
        {"a\r\r\nb", "a  b"},
        {"ls\x15rm -rf ~", "lsrm -rf ~"},
        {"printf '%s'\t\x1b[31mx\x7f\xC2\x9B", "printf '%s'\t[31mx"},
        {"caf\xC3\xA9 \xE2\x80\xA8", "caf\xC3\xA9 \xE2\x80\xA8"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(CommandText::forPrompt(c.input), c.expected) << c.input;
}
