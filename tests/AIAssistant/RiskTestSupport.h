#pragma once
// What the risk analyser's tests share: short names for levels and reasons, the printed form of an
// assessment for failure messages, and the explanations several tables expect.

#include "AIAssistant/RiskAssessment.h"

#include <string>

namespace ravlen::risktest {

using R = RiskReason;
inline constexpr auto S = RiskLevel::safe;
inline constexpr auto C = RiskLevel::caution;
inline constexpr auto D = RiskLevel::destructive;

struct Expected {
    RiskReason reason;
    std::string explanation;
};

inline std::string describe(const RiskAssessment& assessment) {
    std::string out = std::to_string(rawValue(assessment.level));
    for (const auto& finding : assessment.findings) {
        out += "\n  " + std::string(caseText(finding.reason)) + "/" +
               std::to_string(rawValue(finding.level)) + ": " + finding.explanation;
    }
    return out;
}

inline const std::string recursiveForced =
    "Recursively deletes files and directories without asking; this cannot be undone.";
inline const std::string recursive = "Recursively deletes files and directories; this cannot be undone.";
inline const std::string forced = "Deletes files without confirmation; they do not go to the Trash.";
inline const std::string sudoText = "Runs with administrator privileges (sudo).";
inline const std::string accessText =
    "Reads sensitive data (shell history, keychain, private keys or credentials).";
inline const std::string exfiltration =
    "Sends sensitive data (shell history, keychain, private keys or credentials) to the network.";
inline const std::string tooDeep = "The command is nested too deeply to be analysed reliably.";

} // namespace ravlen::risktest
