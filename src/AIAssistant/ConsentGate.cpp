/*
 * Works out how firmly the user must confirm a proposed command and, once the confirmation meets
 * that, copies the proposal into an ApprovedCommand stamped with the time passed in. The phrase
 * handed back in an error and the phrase compared with the typed one come from the same function.
 */
#include "AIAssistant/ConsentGate.h"

#include "AIAssistant/TextHelpers.h"

namespace ravlen::ConsentGate {

ConsentRequirement requirement(const ProposedCommand& proposal) {
    return proposal.isMultiHost || proposal.risk.requiresReinforcedConfirmation()
               ? ConsentRequirement::reinforced
               : ConsentRequirement::standard;
}

std::string confirmationPhrase(const ProposedCommand& proposal) {
    // The first match wins: a destructive command for several hosts asks for "run destructive
    // command", not "run on all hosts".
    if (proposal.risk.level == RiskLevel::destructive || proposal.risk.hasReason(RiskReason::pipeToShell)) {
        return "run destructive command";
    }
    if (proposal.isMultiHost || proposal.risk.hasReason(RiskReason::multiHost)) {
        return "run on all hosts";
    }
    if (proposal.risk.hasReason(RiskReason::privilegeEscalation)) {
        return "run as administrator";
    }
    // Whatever else made the confirmation reinforced ends here. A standard proposal would get this
    // phrase too, so ask only after requirement() returned reinforced.
    return "send data";
}

Result<ApprovedCommand, ConsentError> approve(const ProposedCommand& proposal,
                                              const UserConfirmation& confirmation, SystemTime now) {
    if (text::isBlank(proposal.text)) {
        return fail(ConsentError{ConsentError::Kind::emptyCommand, {}});
    }
    const ConsentRequirement required = requirement(proposal);
    if (required == ConsentRequirement::reinforced) {
        const std::string phrase = confirmationPhrase(proposal);
        if (confirmation.kind == UserConfirmation::Kind::standard) {
            return fail(ConsentError{ConsentError::Kind::reinforcedConfirmationRequired, phrase});
        }
        // Only the typed side is lowercased and trimmed, so " Run On All Hosts " passes, and the
        // phrases above must stay in lower case.
        if (text::lowercased(text::trimmedWhiteSpace(confirmation.typedPhrase)) != phrase) {
            return fail(ConsentError{ConsentError::Kind::confirmationPhraseMismatch, phrase});
        }
    }
    return ApprovedCommand{proposal.text, proposal.workingDirectory,
                           proposal.host, proposal.isMultiHost,
                           proposal.risk, required,
                           now,           proposal.id};
}

ApprovedPreview approve(const ContextPreview& preview, SystemTime now) {
    return {preview, now};
}

} // namespace ravlen::ConsentGate
