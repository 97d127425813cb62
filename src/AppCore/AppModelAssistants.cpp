// The window-side models the model owns: the git status cache and one assistant per window.

#include "AppCore/AppModel.h"

namespace ravlen {

std::optional<std::string> AppModel::gitSummary(const PaneID& pane) {
    const TerminalSession* running = panes_->session(pane);
    const std::optional<std::string> directory = running ? running->workingDirectory() : std::nullopt;
    return git_.paneSummary(directory, remoteHost(pane).has_value());
}

std::optional<AIProviderConfig> AppModel::activeProvider() const {
    return AssistantModel::activeProvider(state_->providers(), state_->settings().assistantActiveProviderID);
}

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
    }
    return *slot;
}

} // namespace ravlen
