// The names shown for panes and tabs, and renaming them.

#include "AppCore/AppModel.h"

#include "AppCore/BlankText.h"
#include "AppCore/Formatters.h"
#include "WorkspaceKit/PresetBuilder.h"

namespace ravlen {

namespace {

// A name made of blanks is no name.
std::optional<std::string> customTitleFrom(const std::string& name) {
    if (BlankText::isBlank(name))
        return std::nullopt;
    return name;
}

} // namespace

std::string AppModel::paneTitle(const PaneID& pane) const {
    const PaneDescriptor* paneDescriptor = windows_->descriptor(pane);
    if (!paneDescriptor)
        return "Session";
    // A name the host's profile gave a pane that runs a local shell in the host's place is not shown;
    // one the user typed is.
    if (paneDescriptor->customTitle && !paneDescriptor->customTitle->empty() &&
        !panes_->isFallbackHostName(pane, *paneDescriptor->customTitle))
        return *paneDescriptor->customTitle;
    const TerminalSession* paneSession = panes_->session(pane);
    if (paneSession && !paneSession->reportedTitle().empty())
        return paneSession->reportedTitle();
    if (auto host = panes_->sshHost(pane))
        return std::move(*host);
    if (const auto* command = std::get_if<SessionKind::Command>(&paneDescriptor->kind.value))
        return command->line;
    if (paneSession) {
        if (paneSession->workingDirectory())
            return Formatters::abbreviate(*paneSession->workingDirectory(), environment_.homeFolder);
        if (paneSession->foregroundProcessName())
            return *paneSession->foregroundProcessName();
    }
    return "Shell";
}

std::string AppModel::tabTitle(const TabModel& tab) const {
    if (tab.customTitle && !tab.customTitle->empty())
        return *tab.customTitle;
    if (tab.focusedPane)
        return paneTitle(*tab.focusedPane);
    if (auto first = tab.layout.firstPane())
        return paneTitle(*first);
    return "Tab";
}

void AppModel::renamePane(const PaneID& pane, const std::string& name) {
    if (WindowState* window = windows_->windowContaining(pane)) {
        const auto index = window->tabIndex(pane);
        window->updateTab(*index, [&](TabModel& tab) {
            tab.update(pane,
                       [&](PaneDescriptor& descriptor) { descriptor.customTitle = customTitleFrom(name); });
        });
    }
    windows_->scheduleAutosave();
}

void AppModel::renameTab(const TabID& tab, WindowState& window, const std::string& name) {
    const auto index = window.tabIndex(tab);
    if (!index)
        return;
    window.updateTab(*index, [&](TabModel& changed) { changed.customTitle = customTitleFrom(name); });
    windows_->scheduleAutosave();
}

std::optional<std::string> AppModel::paneRole(const PaneID& pane) const {
    const PaneDescriptor* paneDescriptor = windows_->descriptor(pane);
    if (!paneDescriptor || !paneDescriptor->role)
        return std::nullopt;
    // The fleet's "host" badge on a local shell would present it as the host.
    if (*paneDescriptor->role == PresetBuilder::hostRole && panes_->runsFallbackShell(pane))
        return std::nullopt;
    return paneDescriptor->role;
}

std::optional<std::string> AppModel::remoteHost(const PaneID& pane) const {
    // A local shell opened in place of a refused ssh profile is local, whatever its descriptor says.
    if (auto host = panes_->sshHost(pane))
        return host;
    if (const TerminalSession* paneSession = panes_->session(pane))
        return paneSession->reportedRemoteHost();
    return std::nullopt;
}

} // namespace ravlen
