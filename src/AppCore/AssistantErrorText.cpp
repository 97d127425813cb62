// The sentences the assistant panel shows for a failed request.

#include "AppCore/AssistantModel.h"

namespace ravlen {

// Each kind ends in one sentence for the panel. A policy refusal goes to the overload below, and
// one that carries no policy error is worded from a default-made NetworkPolicyError, so the
// optional is never read while empty.
std::string AssistantModel::describe(const AIClientError& error) {
    switch (error.kind) {
    case AIClientError::Kind::policyViolation:
        return error.policyError ? describe(*error.policyError) : describe(NetworkPolicyError{});
    case AIClientError::Kind::missingAPIKey:
        return "No API key is stored in the keyring for this provider. Add it in Settings \u203A "
               "Intelligence.";
    case AIClientError::Kind::secretStore: {
        // The client passes on the store's own description, which already names the keyring.
        constexpr std::string_view prefix = "Keyring error: ";
        // rfind with position 0 can match only at the start, so this drops a leading prefix and
        // the return adds it back exactly once. "Keyring error: locked" and plain "locked" both
        // read "Keyring error: locked".
        const std::string_view message =
            std::string_view(error.text)
                .substr(std::string_view(error.text).rfind(prefix, 0) == 0 ? prefix.size() : 0);
        return std::string(prefix) + std::string(message);
    }
    case AIClientError::Kind::transport:
        return "Network error: " + error.text;
    case AIClientError::Kind::api: {
        const AIAPIError api = error.apiError.value_or(AIAPIError{});
        return "The provider answered " + std::to_string(api.status) + ": " + api.message;
    }
    case AIClientError::Kind::refused:
        // The refusal's own message and category are not shown.
        return "The model declined to answer.";
    case AIClientError::Kind::decoding:
        return "Unexpected answer from the provider: " + error.text;
    case AIClientError::Kind::invalidEndpoint:
        return "The provider URL is not valid.";
    }
    // Every case above returns, so only a kind outside those listed gets here.
    return "The provider URL is not valid.";
}

// AssistantModel compares these sentences to decide whether a shown refusal still stands, so equal
// errors must give equal text: nothing that varies from call to call, such as a time or a counter,
// may go in.
std::string AssistantModel::describe(const NetworkPolicyError& error) {
    switch (error.kind) {
    case NetworkPolicyError::Kind::unsupportedScheme:
        return "Unsupported URL scheme \u201C" + error.text + "\u201D.";
    case NetworkPolicyError::Kind::remoteDestinationRefused:
        return "Local-only mode is on: \u201C" + error.text +
               "\u201D is not this machine, so nothing was sent.";
    case NetworkPolicyError::Kind::insecureTransport:
        return "Refusing to send over unencrypted HTTP to \u201C" + error.text + "\u201D.";
    case NetworkPolicyError::Kind::invalidURL:
        return "The provider URL is not valid.";
    }
    return "The provider URL is not valid.";
}

} // namespace ravlen
