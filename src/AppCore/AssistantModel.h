#pragma once
// One window's assistant: what the user is composing, the exact preview that would be sent, the last answer
// with its proposed commands rated for risk, the last error and whether a request is out. Nothing is sent
// before the user has seen the preview and pressed Send, and nothing runs in a terminal from here. Lives on
// the GUI thread; every field but the transport is observed.

#include "AIAssistant/AIClient.h"
#include "AIAssistant/AIRecords.h"
#include "AIAssistant/HTTPTransport.h"
#include "AIAssistant/SecretStore.h"
#include "AppCore/BackgroundCalls.h"
#include "AppCore/ContextSource.h"
#include "Support/Identifiers.h"
#include "TerminalCore/ObservedFields.h"
#include "TerminalCore/Scheduler.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

class TerminalSession;

// What the assistant reads of the application, asked at the moment it is needed.
struct AssistantInputs {
    // The provider requests go to; none when no provider is configured.
    std::function<std::optional<AIProviderConfig>()> activeProvider;
    // The local-only setting as it is now.
    std::function<bool()> localOnly;
    // The pane's session, or null.
    std::function<TerminalSession*(const PaneID&)> session;
    // The machine the pane works on when it is not this one.
    std::function<std::optional<std::string>(const PaneID&)> remoteHost;
    std::shared_ptr<SecretStore> secrets;
};

class AssistantModel final : public QObject, public ObservedFields<AssistantModel> {
    Q_OBJECT

public:
    static constexpr std::size_t screenLineCount = 60;
    static constexpr std::int64_t maxOutputTokens = 16000;
    static constexpr double transportTimeoutSeconds = 600;

    explicit AssistantModel(AssistantInputs inputs, Scheduler& scheduler = Scheduler::system(),
                            QObject* parent = nullptr);
    // A request still out is stopped, and its answer never touches this model.
    ~AssistantModel() override;

    AIMode mode() const { return mode_; }
    ContextSource source() const { return source_; }
    const std::string& question() const { return question_; }
    const std::optional<ContextPreview>& preview() const { return preview_; }
    const std::optional<AIResponse>& response() const { return response_; }
    const std::vector<ProposedCommand>& proposals() const { return proposals_; }
    const std::optional<std::string>& error() const { return error_; }
    bool isSending() const { return isSending_; }
    const std::optional<PaneID>& pane() const { return pane_; }
    // How many requests this window has sent since it opened; failed ones count too.
    std::int64_t requestsSent() const { return requestsSent_; }
    // When none, each send makes its own transport.
    const std::shared_ptr<HTTPTransport>& transport() const { return transport_; }

    // The panel writes these as the user edits, cancels or starts over.
    void setMode(AIMode mode);
    void setSource(ContextSource source);
    void setQuestion(std::string question);
    void setPreview(std::optional<ContextPreview> preview);
    void setResponse(std::optional<AIResponse> response);
    void setProposals(std::vector<ProposedCommand> proposals);
    void setError(std::optional<std::string> error);
    void setTransport(std::shared_ptr<HTTPTransport> transport) { transport_ = std::move(transport); }

    // Builds the preview from the window's focused pane, or sets the error. Sends nothing.
    void makePreview(const std::optional<PaneID>& focusedPane);
    // The providers or the settings changed: an error they caused goes once its cause is gone (a provider
    // added, local-only switched off); every other error stays until the user acts.
    void recheckError();
    // Sends the preview exactly as shown, off the GUI thread; the answer or the error arrives later.
    // Nothing happens without a preview or while a request is out.
    void send();

    // The provider whose id the setting names, else the first one; none without providers.
    static std::optional<AIProviderConfig> activeProvider(const std::vector<AIProviderConfig>& providers,
                                                          const std::optional<std::string>& activeProviderID);

    // The sentences shown for a failed request.
    static std::string describe(const AIClientError& error);
    static std::string describe(const NetworkPolicyError& error);
    // The last `count` pieces of `text` split at every line feed, empty pieces included, joined again.
    static std::string lastLines(std::string_view text, std::size_t count);

signals:
    void modeChanged();
    void sourceChanged();
    void questionChanged();
    void previewChanged();
    void responseChanged();
    void proposalsChanged();
    void errorChanged();
    void isSendingChanged();
    void paneChanged();
    void requestsSentChanged();

private:
    // The answer of one request, its failure already worded for the user.
    using Answer = Result<AIResponse, std::string>;

    NetworkPolicy currentPolicy() const;
    // Why no preview can be made with the providers and settings as they are now; none when one can.
    std::optional<std::string> configurationError() const;
    // Why the policy in force refuses requests to `endpoint`; none when it lets them go.
    std::optional<std::string> policyRefusal(const Url& endpoint) const;
    // An error that lasts only while `holds` says its cause still stands.
    void setError(std::string error, std::function<bool()> holds);
    void finishSend(Answer answer);

    AssistantInputs inputs_;
    Scheduler* scheduler_;
    AIMode mode_ = AIMode::explain;
    ContextSource source_ = ContextSource::none;
    std::string question_;
    std::optional<ContextPreview> preview_;
    std::optional<AIResponse> response_;
    std::vector<ProposedCommand> proposals_;
    std::optional<std::string> error_;
    std::function<bool()> errorHolds_; // unset for errors only the user takes away
    bool isSending_ = false;
    std::optional<PaneID> pane_;
    std::int64_t requestsSent_ = 0;
    std::shared_ptr<HTTPTransport> transport_;
    BackgroundCalls calls_{this}; // declared last: stopped first
};

} // namespace ravlen
