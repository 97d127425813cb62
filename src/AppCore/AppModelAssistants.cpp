// The window-side models the model owns: the git-status cache, and one git panel model and one assistant
// per window.

#include "AppCore/AppModel.h"

namespace ravlen {

// A pane without a session gives no directory, but the call still goes to the cache, together with
// whether the pane is remote.
std::optional<std::string> AppModel::gitSummary(const PaneID& pane) {
    const TerminalSession* running = panes_->session(pane);
    const std::optional<std::string> directory = running ? running->workingDirectory() : std::nullopt;
    return git_.paneSummary(directory, remoteHost(pane).has_value());
}

// Looking up the id inserts an empty slot, filled on first use. Map entries don't move when others
// are added, so the returned reference holds until the window's entry is erased.
GitWindowModel& AppModel::gitWindow(const WindowState& window) {
    auto& slot = gitWindows_[window.id()];
    if (!slot) {
        GitWindowModel::Inputs inputs;
        inputs.remoteHost = [this](const PaneID& pane) { return remoteHost(pane); };
        inputs.workingDirectory = [this](const PaneID& pane) -> std::optional<std::string> {
            // The session is looked up on every call and not captured, since a pane's session can
            // be discarded while this model lives on.
            const TerminalSession* session = panes_->session(pane);
            return session ? session->workingDirectory() : std::nullopt;
        };
        slot = std::make_unique<GitWindowModel>(git_, std::move(inputs));
    }
    return *slot;
}

std::optional<AIProviderConfig> AppModel::activeProvider() const {
    return AssistantModel::activeProvider(state_->providers(), state_->settings().assistantActiveProviderID);
}

// Same first-use scheme as `gitWindow`. Provider, local-only setting and session are read through
// callbacks, so a changed setting reaches an assistant that already exists.
AssistantModel& AppModel::assistant(const WindowState& window) {
    auto& slot = assistants_[window.id()];
    if (!slot) {
        AssistantInputs inputs;
        inputs.activeProvider = [this] { return activeProvider(); };
        inputs.localOnly = [this] { return state_->settings().assistantLocalOnly; };
        inputs.session = [this](const PaneID& pane) { return panes_->session(pane); };
        inputs.remoteHost = [this](const PaneID& pane) { return remoteHost(pane); };
        inputs.secrets = environment_.secrets;
        slot = std::make_unique<AssistantModel>(std::move(inputs), scheduler());
        // Connected only on creation, so repeated calls don't stack up duplicate connections. With
        // the assistant as receiver, Qt drops both connections when its window's entry is erased.
        for (auto changed : {&AppState::providersChanged, &AppState::settingsChanged})
            connect(state_.get(), changed, slot.get(), &AssistantModel::recheckError);
    }
    return *slot;
}

} // namespace ravlen
