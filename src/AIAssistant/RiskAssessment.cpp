/*
 * Checks raw risk levels and derives answers from an assessment: its reasons, its explanations,
 * whether it needs the stronger confirmation, and hash values. Everything is computed afresh from
 * `level` and `findings`, and nothing here changes them.
 */
#include "AIAssistant/RiskAssessment.h"

#include "Support/Hash.h"

#include <algorithm>
#include <array>
#include <functional>

namespace ravlen {
namespace {} // namespace

// The range is tested before the cast: 0 to 2 pass, while -1 or 3 gives nothing. The upper bound
// is written out, so a further level needs it raised.
std::optional<RiskLevel> riskLevelFromRaw(int raw) {
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<RiskLevel>(raw);
}

// Keeps the order of the findings, so entry i here belongs to entry i of explanations().
std::vector<RiskReason> RiskAssessment::reasons() const {
    std::vector<RiskReason> result;
    for (const auto& finding : findings) {
        result.push_back(finding.reason);
    }
    return result;
}

std::vector<std::string> RiskAssessment::explanations() const {
    std::vector<std::string> result;
    for (const auto& finding : findings) {
        result.push_back(finding.explanation);
    }
    return result;
}

bool RiskAssessment::hasReason(RiskReason reason) const {
    return std::any_of(findings.begin(), findings.end(),
                       [reason](const RiskFinding& finding) { return finding.reason == reason; });
}

// A listed reason is enough at whatever level its finding has; `level` alone decides only when it
// is destructive.
bool RiskAssessment::requiresReinforcedConfirmation() const {
    // Text fed to an interpreter runs unseen, so one click never approves it.
    return level == RiskLevel::destructive || hasReason(RiskReason::privilegeEscalation) ||
           hasReason(RiskReason::networkTransfer) || hasReason(RiskReason::sensitiveDataExfiltration) ||
           hasReason(RiskReason::multiHost) || hasReason(RiskReason::pipeToShell);
}

} // namespace ravlen

std::size_t std::hash<ravlen::RiskFinding>::operator()(const ravlen::RiskFinding& finding) const noexcept {
    std::uint64_t hash = ravlen::fnv1a64(ravlen::caseText(finding.reason));
    // Multiplying by 31 before each addition makes the position of a field count; the unsigned
    // arithmetic wraps on overflow.
    hash = hash * 31 + static_cast<std::uint64_t>(ravlen::rawValue(finding.level));
    hash = hash * 31 + ravlen::fnv1a64(finding.explanation);
    return static_cast<std::size_t>(hash);
}

std::size_t
std::hash<ravlen::RiskAssessment>::operator()(const ravlen::RiskAssessment& assessment) const noexcept {
    // Starts from the level, so without findings the hash is the raw level itself. The order of
    // the findings affects the result.
    std::uint64_t hash = static_cast<std::uint64_t>(ravlen::rawValue(assessment.level));
    for (const auto& finding : assessment.findings) {
        hash = hash * 31 + std::hash<ravlen::RiskFinding>{}(finding);
    }
    return static_cast<std::size_t>(hash);
}
