/*
 * Carries one assistant request from the user's question to the rated command proposals.
 * makePreview gathers the pane's context and builds a masked preview, send approves that preview
 * and hands it to a background call, and finishSend stores the answer or the error. The preview is
 * the gate between the steps: send does nothing without one, a success uses it up and a failure
 * leaves it for another try. Errors caused by the providers or the settings are stored with a
 * condition that recheckError asks again. Those conditions compare whole sentences, so the same
 * cause must be worded the same on each path.
 */
#include "AppCore/AssistantModel.h"

#include "AIAssistant/ConsentGate.h"
#include "AIAssistant/CurlTransport.h"
#include "AIAssistant/ProviderWire.h"
#include "AIAssistant/SecretRedactor.h"
#include "TerminalCore/TerminalSession.h"

#include <exception>
#include <variant>

namespace ravlen {
namespace {

constexpr const char* sendCall = "send";
// Shared by makePreview and configurationError, whose results are compared as text; two separate
// wordings would make the error vanish at the next recheck.
constexpr const char* noProviderError = "Add a provider in Settings \u203A Intelligence first.";

// How an error of the preview step reads after "Could not prepare the request: ": its case name, and its
// text where it carries one.
std::string textualForm(const AIClientError& error) {
    switch (error.kind) {
    case AIClientError::Kind::policyViolation:
        return "policyViolation";
    case AIClientError::Kind::missingAPIKey:
        return "missingAPIKey(\"" + error.text + "\")";
    case AIClientError::Kind::secretStore:
        return "secretStore(\"" + error.text + "\")";
    case AIClientError::Kind::transport:
        return "transport(\"" + error.text + "\")";
    case AIClientError::Kind::api:
        return "api";
    case AIClientError::Kind::refused:
        return "refused";
    case AIClientError::Kind::decoding:
        return "decoding(\"" + error.text + "\")";
    case AIClientError::Kind::invalidEndpoint:
        return "invalidEndpoint";
    }
    return "invalidEndpoint";
}

} // namespace

AssistantModel::AssistantModel(AssistantInputs inputs, Scheduler& scheduler, QObject* parent)
    : QObject(parent), inputs_(std::move(inputs)), scheduler_(&scheduler) {}

AssistantModel::~AssistantModel() = default;

void AssistantModel::setMode(AIMode mode) {
    assign(mode_, mode, &AssistantModel::modeChanged);
}
void AssistantModel::setSource(ContextSource source) {
    assign(source_, source, &AssistantModel::sourceChanged);
}
void AssistantModel::setQuestion(std::string question) {
    assign(question_, std::move(question), &AssistantModel::questionChanged);
}
void AssistantModel::setPreview(std::optional<ContextPreview> preview) {
    assign(preview_, std::move(preview), &AssistantModel::previewChanged);
}
void AssistantModel::setResponse(std::optional<AIResponse> response) {
    assign(response_, std::move(response), &AssistantModel::responseChanged);
}
void AssistantModel::setProposals(std::vector<ProposedCommand> proposals) {
    assign(proposals_, std::move(proposals), &AssistantModel::proposalsChanged);
}
void AssistantModel::setError(std::optional<std::string> error) {
    // Dropped before the new error is stored, so a plain error never inherits the condition of the
    // one it replaces.
    errorHolds_ = nullptr;
    assign(error_, std::move(error), &AssistantModel::errorChanged);
}

void AssistantModel::setError(std::string error, std::function<bool()> holds) {
    setError(std::optional(std::move(error)));
    // Set after the call above, because that overload clears the condition.
    errorHolds_ = std::move(holds);
}

void AssistantModel::recheckError() {
    // An error without a condition is left alone. The condition has returned before setError
    // destroys the function that holds it.
    if (error_ && errorHolds_ && !errorHolds_())
        setError(std::nullopt);
}

NetworkPolicy AssistantModel::currentPolicy() const {
    // Built anew on each call, so a changed setting counts at once. An unset lookup reads as
    // local-only off.
    return NetworkPolicy{inputs_.localOnly && inputs_.localOnly(), false};
}

std::optional<std::string> AssistantModel::policyRefusal(const Url& endpoint) const {
    if (auto allowed = currentPolicy().validate(endpoint); !allowed)
        return describe(allowed.error());
    return std::nullopt;
}

// Repeats only the checks that depend on neither question nor pane: provider present, endpoint
// valid, policy willing. It changes nothing, so it can be asked at any time.
std::optional<std::string> AssistantModel::configurationError() const {
    const std::optional<AIProviderConfig> provider =
        inputs_.activeProvider ? inputs_.activeProvider() : std::nullopt;
    if (!provider)
        return noProviderError;
    // The same first steps as the preview's own, in the same words.
    const std::optional<Url> endpoint = ProviderWire::endpoint(*provider);
    if (!endpoint)
        return "Could not prepare the request: " + textualForm(AIClientError::invalidEndpoint());
    return policyRefusal(*endpoint);
}

void AssistantModel::makePreview(const std::optional<PaneID>& focusedPane) {
    // Everything of the last round goes before the first check, so a failure below cannot leave an
    // old preview that send would still accept.
    setPreview(std::nullopt);
    setResponse(std::nullopt);
    setProposals({});
    setError(std::nullopt);
    // An error of the providers or the settings lasts until they change so that it reads otherwise.
    const auto setConfigurationError = [this](const std::string& error) {
        // The error is captured by value and compared as a whole. If "no provider" turns into a
        // refused host, the sentence differs and the old error goes, although a problem remains.
        setError(error, [this, error] { return configurationError() == error; });
    };

    const std::optional<AIProviderConfig> provider =
        inputs_.activeProvider ? inputs_.activeProvider() : std::nullopt;
    if (!provider) {
        setConfigurationError(noProviderError);
        return;
    }
    // Kept for finishSend, which looks up directory and host by this pane. Without a focused pane
    // it becomes none, and the preview is built without session details.
    assign(pane_, focusedPane, &AssistantModel::paneChanged);
    TerminalSession* session = pane_ && inputs_.session ? inputs_.session(*pane_) : nullptr;

    std::optional<std::string> text;
    if (source_ == ContextSource::selection) {
        text = session ? session->selectedText() : std::nullopt;
        // Only the selection source insists on text. The screen source without a session falls
        // through and makes a preview with no terminal text.
        if (!text) {
            setError("Nothing is selected in the focused session.");
            return;
        }
    } else if (source_ == ContextSource::screen && session) {
        text = lastLines(session->bufferText(), screenLineCount);
    }

    const AIContext context =
        AIContext::make(question_, std::move(text), session ? session->workingDirectory() : std::nullopt,
                        pane_ && inputs_.remoteHost ? inputs_.remoteHost(*pane_) : std::nullopt,
                        session ? session->foregroundProcessName() : std::nullopt);
    // Masking always runs here, with the redactor's own patterns; no setting turns it off.
    auto made =
        ContextPreview::make(mode_, context, *provider, currentPolicy(), SecretRedactor(), maxOutputTokens);
    if (made) {
        setPreview(std::move(*made));
        return;
    }
    const std::string error =
        std::holds_alternative<NetworkPolicyError>(made.error())
            ? describe(std::get<NetworkPolicyError>(made.error()))
            : "Could not prepare the request: " + textualForm(std::get<AIClientError>(made.error()));
    // The error is tied to the settings only when they alone produce the same sentence. A host
    // refused under local-only matches, so it goes once the setting is off; a failure the settings
    // do not explain stays.
    if (configurationError() == error)
        setConfigurationError(error);
    else
        setError(error);
}

void AssistantModel::send() {
    if (!preview_ || isSending_)
        return;
    // The worker gets its own copy of the approved preview, so edits made while the request is out
    // do not change what is sent.
    const ApprovedPreview approved = ConsentGate::approve(*preview_, scheduler_->now());
    std::shared_ptr<HTTPTransport> transport =
        transport_ ? transport_ : std::make_shared<CurlTransport>(transportTimeoutSeconds);
    // The policy is built from the settings as they are now: turning local-only on after the preview was
    // made still stops the request.
    AIClient client(std::move(transport), inputs_.secrets, currentPolicy());

    // Set before the call starts, so a second send returns at the guard above until finishSend
    // clears it.
    assign(isSending_, true, &AssistantModel::isSendingChanged);
    setError(std::nullopt);
    assign(requestsSent_, requestsSent_ + 1, &AssistantModel::requestsSentChanged);
    // The work uses only what it captured and static functions, never the model's fields, which
    // belong to the GUI thread. Standard exceptions become failed answers, so finishSend still
    // runs and ends the sending state.
    calls_.run(
        sendCall,
        [client = std::move(client), approved](std::stop_token stop) -> Answer {
            try {
                auto answer = client.send(approved, stop);
                if (!answer)
                    return fail(describe(answer.error()));
                return std::move(*answer);
            } catch (const std::exception& error) {
                return fail(std::string("Request failed: ") + error.what());
            }
        },
        [this](Answer answer) { finishSend(std::move(answer)); });
}

void AssistantModel::finishSend(Answer answer) {
    if (!answer) {
        // The preview stays, so Send sends the same request again. A refusal of the network policy lasts
        // while the policy still refuses the preview's destination.
        if (preview_ && policyRefusal(preview_->endpoint) == answer.error()) {
            // Copied because the condition outlives this call, while preview_ may be replaced or
            // cleared before it is asked. If the preview was already gone, the error is stored
            // without a condition.
            const Url endpoint = preview_->endpoint;
            const std::string error = answer.error();
            setError(error, [this, endpoint, error] { return policyRefusal(endpoint) == error; });
        } else {
            setError(answer.error());
        }
        // Cleared last, here and on success, so whoever reacts to it finds the result already in
        // place.
        assign(isSending_, false, &AssistantModel::isSendingChanged);
        return;
    }
    const AIResponse& response = *answer;
    setResponse(response);
    // Directory and host come from the pane the preview was made from, not the pane focused now.
    std::optional<std::string> directory;
    std::optional<std::string> host;
    if (pane_) {
        // Both lookups are asked now, not when the preview was made. A pane whose session is gone
        // gives no directory, and the proposals are still made.
        if (TerminalSession* session = inputs_.session ? inputs_.session(*pane_) : nullptr)
            directory = session->workingDirectory();
        if (inputs_.remoteHost)
            host = inputs_.remoteHost(*pane_);
    }
    setProposals(response.proposedCommands(directory, host, false));
    setPreview(std::nullopt);
    assign(isSending_, false, &AssistantModel::isSendingChanged);
}

std::optional<AIProviderConfig>
AssistantModel::activeProvider(const std::vector<AIProviderConfig>& providers,
                               const std::optional<std::string>& activeProviderID) {
    if (providers.empty())
        return std::nullopt;
    // The first match wins when ids repeat. An id that matches none falls through to the first
    // provider: with "a" and "b" configured, "c" gives "a".
    if (activeProviderID)
        for (const AIProviderConfig& provider : providers)
            if (provider.id == *activeProviderID)
                return provider;
    return providers.front();
}

// A closing line feed leaves an empty last piece that counts as a line: "a\nb\n" with count 2
// splits into "a", "b" and "", and gives "b\n". Empty text is one empty piece and count 0 keeps
// none; both give an empty string.
std::string AssistantModel::lastLines(std::string_view text, std::size_t count) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        pieces.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The sizes are unsigned, so 3 pieces minus a count of 60 would wrap to a huge index; the test
    // starts at 0 instead.
    const std::size_t first = pieces.size() > count ? pieces.size() - count : 0;
    std::string joined;
    for (std::size_t index = first; index < pieces.size(); ++index) {
        if (index > first)
            joined += '\n';
        joined += pieces[index];
    }
    return joined;
}

} // namespace ravlen
