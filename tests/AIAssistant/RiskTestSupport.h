/*
 * Runs the risk analyser over tables of command lines and compares each assessment with its
 * expected row. A test builds a list of cases from the short names and shared texts below and
 * hands it to expectRatings, which compares level, consent and findings, and attaches the printed
 * assessment to failures.
 */
#pragma once
// What the risk analyser's tests share: short names for levels and reasons, the printed form of an
// assessment for failure messages, and the explanations several tables expect.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAssessment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen::risktest {

using R = RiskReason;
inline constexpr auto S = RiskLevel::safe;
inline constexpr auto C = RiskLevel::caution;
inline constexpr auto D = RiskLevel::destructive;

// Holds no level of its own: a finding's level shows up in the failure message but is not
// compared.
struct Expected {
    RiskReason reason;
    std::string explanation;
};

// Levels are printed as their raw numbers. The overall level comes first, then one indented line
// per finding in the form reason/level: explanation.
inline std::string describe(const RiskAssessment& assessment) {
    std::string out = std::to_string(rawValue(assessment.level));
    for (const auto& finding : assessment.findings) {
        out += "\n  " + std::string(caseText(finding.reason)) + "/" +
               std::to_string(rawValue(finding.level)) + ": " + finding.explanation;
    }
    return out;
}

inline constexpr bool typed = true;  // the typed confirmation phrase is needed
inline constexpr bool click = false; // a plain confirmation suffices

// One line rated on one host: its level, its findings in order and the consent it needs.
struct Case {
    std::string line;
    RiskLevel level;
    std::vector<Expected> findings;
    bool reinforced;
};

// Findings are compared by position, so a table must list them in the order the analyser reports
// them.
inline void expectRatings(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // The second argument is false for every row, so behaviour that depends on it being true
        // needs a test of its own.
        const RiskAssessment assessment = CommandRiskAnalyzer::assess(c.line, false);
        SCOPED_TRACE(c.line + "\ngot " + describe(assessment));
        EXPECT_EQ(assessment.level, c.level);
        EXPECT_EQ(assessment.requiresReinforcedConfirmation(), c.reinforced);
        // Equal sizes are required before indexing, or the loop could read past the end of the
        // shorter list. A failure returns from this function, skipping the remaining rows, but the
        // calling test carries on.
        ASSERT_EQ(assessment.findings.size(), c.findings.size());
        for (std::size_t index = 0; index < c.findings.size(); ++index) {
            EXPECT_EQ(assessment.findings[index].reason, c.findings[index].reason);
            EXPECT_EQ(assessment.findings[index].explanation, c.findings[index].explanation);
        }
    }
}

// These texts are compared in full, so a change to the analyser's wording must be repeated here.
// Being inline, they can be included by several test sources without duplicate definitions.
inline const std::string recursiveForced =
    "Recursively deletes files and directories without asking; this cannot be undone.";
inline const std::string recursive = "Recursively deletes files and directories; this cannot be undone.";
inline const std::string forced = "Deletes files without confirmation; they do not go to the Trash.";
inline const std::string sudoText = "Runs with administrator privileges (sudo).";
inline const std::string accessText =
    "Reads sensitive data (shell history, keychain, private keys or credentials).";
inline const std::string exfiltration =
    "Sends sensitive data (shell history, keychain, private keys or credentials) to the network.";
inline const std::string fetchedCode =
    "Executes code fetched from the network without any chance to review it.";
// The name goes into the sentence unchanged: "sh" gives "Pipes generated text into sh, which
// executes it."
inline std::string generated(const std::string& name) {
    return "Pipes generated text into " + name + ", which executes it.";
}
inline std::string downloaded(const std::string& name) {
    return "Pipes downloaded content straight into " + name + ", executing it without review.";
}
inline const std::string tooDeep = "The command is nested too deeply to be analysed reliably.";

} // namespace ravlen::risktest
