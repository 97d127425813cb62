#pragma once
// The rating of a command line: a level and the reasons behind it.

#include "Support/CaseText.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

enum class RiskLevel { safe = 0, caution = 1, destructive = 2 };

// Encoded as its integer; a raw value outside 0 to 2 gives no level.
std::optional<RiskLevel> riskLevelFromRaw(int raw);
constexpr int rawValue(RiskLevel level) {
    return static_cast<int>(level);
}

enum class RiskReason {
    privilegeEscalation,
    recursiveDelete,
    forcedDelete,
    fileDeletion,
    rawDiskWrite,
    destructiveGit,
    recursivePermissionChange,
    pipeToShell,
    networkTransfer,
    powerControl,
    massKill,
    forkBomb,
    systemPathOverwrite,
    fileOverwrite,
    sensitiveDataAccess,
    sensitiveDataExfiltration,
    multiHost,
    unparsable,
};

// The case name, which is also the JSON form.
template <> struct CaseNames<RiskReason> {
    static constexpr std::array<std::string_view, 18> names{
        "privilegeEscalation",
        "recursiveDelete",
        "forcedDelete",
        "fileDeletion",
        "rawDiskWrite",
        "destructiveGit",
        "recursivePermissionChange",
        "pipeToShell",
        "networkTransfer",
        "powerControl",
        "massKill",
        "forkBomb",
        "systemPathOverwrite",
        "fileOverwrite",
        "sensitiveDataAccess",
        "sensitiveDataExfiltration",
        "multiHost",
        "unparsable",
    };
};

struct RiskFinding {
    RiskReason reason = RiskReason::unparsable;
    RiskLevel level = RiskLevel::safe;
    std::string explanation;
    bool operator==(const RiskFinding&) const = default;
};

struct RiskAssessment {
    RiskLevel level = RiskLevel::safe;
    std::vector<RiskFinding> findings; // at most one per reason, in the order first found

    std::vector<RiskReason> reasons() const;
    std::vector<std::string> explanations() const;
    bool hasReason(RiskReason reason) const;
    bool requiresReinforcedConfirmation() const;

    bool operator==(const RiskAssessment&) const = default;
};

} // namespace ravlen

template <> struct std::hash<ravlen::RiskFinding> {
    std::size_t operator()(const ravlen::RiskFinding& finding) const noexcept;
};
template <> struct std::hash<ravlen::RiskAssessment> {
    std::size_t operator()(const ravlen::RiskAssessment& assessment) const noexcept;
};
