#pragma once
// Decides what the user must do to approve a proposed command, and turns a valid confirmation into
// the only form in which the application runs one.

#include "AIAssistant/AIRecords.h"
#include "AIAssistant/ProposedCommand.h"
#include "Support/Iso8601.h"
#include "Support/Result.h"

#include <string>
#include <variant>

namespace ravlen {

enum class ConsentRequirement { standard, reinforced };

struct UserConfirmation {
    enum class Kind { standard, reinforced };
    Kind kind = Kind::standard;
    std::string typedPhrase; // for `reinforced`

    static UserConfirmation standard() { return {}; }
    static UserConfirmation reinforced(std::string typedPhrase) {
        return {Kind::reinforced, std::move(typedPhrase)};
    }
    bool operator==(const UserConfirmation&) const = default;
};

struct ApprovedCommand {
    std::string text;
    std::optional<std::string> workingDirectory;
    std::optional<std::string> host;
    bool isMultiHost = false;
    RiskAssessment risk;
    ConsentRequirement confirmation = ConsentRequirement::standard;
    SystemTime approvedAt;
    Uuid proposalID;
    bool operator==(const ApprovedCommand&) const = default;
};

struct ConsentError {
    enum class Kind { reinforcedConfirmationRequired, confirmationPhraseMismatch, emptyCommand };
    Kind kind = Kind::emptyCommand;
    std::string phrase; // the phrase to type, for the first two kinds
    bool operator==(const ConsentError&) const = default;
};

namespace ConsentGate {

ConsentRequirement requirement(const ProposedCommand& proposal);
std::string confirmationPhrase(const ProposedCommand& proposal);
Result<ApprovedCommand, ConsentError> approve(const ProposedCommand& proposal,
                                              const UserConfirmation& confirmation, SystemTime now);
// Stamps the preview the user approved; the assistant client sends nothing else.
ApprovedPreview approve(const ContextPreview& preview, SystemTime now);

} // namespace ConsentGate
} // namespace ravlen
