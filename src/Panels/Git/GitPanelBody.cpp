/*
 * Decides what a pane's git body is in two steps: focusOf() gathers the facts from the models, and
 * choose() picks a body from those facts and a lookup function.
 */
#include "Panels/Git/GitPanelBody.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"

namespace ravlen::GitPanelBody {

Focus focusOf(const WindowState& state, const AppModel& model) {
    const std::optional<PaneID> pane = state.focusedPane();
    if (!pane)
        return {};
    Focus focus;
    focus.remoteHost = model.remoteHost(*pane);
    if (const TerminalSession* session = model.panes().session(*pane))
        focus.workingDirectory = session->workingDirectory();
    return focus;
}

// Order matters: a remote host returns before the lookup can be called with its directory.
Body choose(const Focus& focus, const Lookup& lookup) {
    if (focus.remoteHost)
        return Remote{*focus.remoteHost};
    if (!focus.workingDirectory)
        return NoSession{};
    if (std::optional<GitContext::Info> info = lookup(*focus.workingDirectory))
        return Repository{std::move(*info)};
    return NotARepository{};
}

} // namespace ravlen::GitPanelBody
