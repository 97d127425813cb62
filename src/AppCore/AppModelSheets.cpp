// The questions a window asks in its sheet: one entry point per sheet to ask, and the answers each
// sheet gives, in the order the sheets close and act.

#include "AppCore/AppModel.h"

#include "AppCore/BlankText.h"
#include "AppCore/HostDrafts.h"
#include "TerminalCore/PasteGuard.h"

#include <QPointer>

namespace ravlen {

void AppModel::requestRenamePane(const PaneID& pane, WindowState& window) {
    const PaneDescriptor* paneDescriptor = windows_->descriptor(pane);
    if (!paneDescriptor || !window.tabIndex(pane))
        return;
    // A custom title, even an empty one, is what the user last chose; only without one does the
    // shown title stand in.
    std::string current = paneDescriptor->customTitle ? *paneDescriptor->customTitle : paneTitle(pane);
    window.setSheet(SheetKind{SheetKind::RenamePane{pane, std::move(current)}});
}

void AppModel::requestRenameTab(const TabID& tab, WindowState& window) {
    const auto index = window.tabIndex(tab);
    if (!index)
        return;
    const TabModel& found = window.tabs()[*index];
    std::string current = found.customTitle ? *found.customTitle : tabTitle(found);
    window.setSheet(SheetKind{SheetKind::RenameTab{tab, std::move(current)}});
}

void AppModel::requestSaveWorkspace(WindowState& window) {
    window.setSheet(SheetKind{SheetKind::SaveWorkspace{}});
}

void AppModel::requestFleetPicker(WindowState& window) {
    window.setSheet(SheetKind{SheetKind::FleetPicker{}});
}

void AppModel::requestSnippet(const Uuid& snippet, std::optional<PaneID> pane, WindowState& window) {
    SnippetRun run;
    run.snippetID = snippet;
    run.pane = std::move(pane);
    window.setSheet(SheetKind{SheetKind::Snippet{std::move(run)}});
}

void AppModel::requestHostEditor(const std::optional<SSHHostProfile>& host, WindowState& window) {
    window.setSheet(
        SheetKind{SheetKind::HostEditor{host ? HostDrafts::editing(*host) : HostDrafts::fresh()}});
}

void AppModel::closeSheet(WindowState& window) {
    window.setSheet(std::nullopt);
    focusCurrentPane(window);
}

void AppModel::dismissSheet(WindowState& window) {
    window.setSheet(std::nullopt);
}

void AppModel::saveWorkspaceUnlessBlank(const std::string& name) {
    if (!BlankText::isBlank(name))
        windows_->saveCurrentWorkspace(name);
}

void AppModel::pasteAsIs(const PasteRequest& request, WindowState& window) {
    closeSheet(window);
    const bool clipboardUnchanged =
        environment_.clipboard && environment_.clipboard->changeCount() == request.changeCount;
    if (request.isDrop || !clipboardUnchanged) {
        // The clipboard moved on (or the text was dropped): the text the user saw is the one sent.
        panes_->sendPasteText(request.text, request.pane);
        return;
    }
    TerminalSession* target = panes_->session(request.pane);
    if (!target)
        return;
    // The view holds only its latest paste; an older request's text goes the model's way.
    if (!target->sendHeldPaste(request.text))
        panes_->sendPasteText(request.text, request.pane);
}

void AppModel::pasteSanitized(const PasteRequest& request, WindowState& window) {
    closeSheet(window);
    panes_->sendPasteText(PasteGuard::sanitize(request.text, true), request.pane);
}

void AppModel::startBroadcast(const TabID& tab, WindowState& window) {
    broadcast_->enable(tab, window);
    closeSheet(window);
}

bool AppModel::approveCommand(const CommandConfirmation& confirmation, const std::string& typedPhrase,
                              WindowState& window) {
    const UserConfirmation given =
        ConsentGate::requirement(confirmation.proposal) == ConsentRequirement::reinforced
            ? UserConfirmation::reinforced(typedPhrase)
            : UserConfirmation::standard();
    auto approved = ConsentGate::approve(confirmation.proposal, given, scheduler().now());
    if (!approved)
        return false;
    // Closed first, so a sheet the approval sets is the one that stays.
    QPointer<WindowState> alive(&window);
    confirmation.approveAfter(
        [this, alive] {
            if (alive)
                closeSheet(*alive);
        },
        *approved);
    return true;
}

void AppModel::cancelCommand(const CommandConfirmation& confirmation, WindowState& window) {
    if (confirmation.onCancelled)
        confirmation.onCancelled();
    closeSheet(window);
}

void AppModel::allowClipboardWrite(const std::string& text, WindowState& window) {
    if (environment_.clipboard)
        environment_.clipboard->setText(text);
    closeSheet(window);
}

std::optional<PaneID> AppModel::snippetTarget(const SnippetRun& run, const WindowState& window) const {
    return run.pane ? run.pane : window.focusedPane();
}

void AppModel::insertSnippet(const std::string& command, const SnippetRun& run, WindowState& window) {
    if (const auto target = snippetTarget(run, window))
        insert(command, *target);
    closeSheet(window);
}

bool AppModel::reviewSnippet(const std::string& command, const SnippetRun& run, WindowState& window) {
    const auto target = snippetTarget(run, window);
    if (!target)
        return false;
    dismissSheet(window);
    // On the next turn, once the snippet sheet has gone.
    QPointer<AppModel> model(this);
    scheduler().schedule(std::chrono::milliseconds(0), this, [model, command, pane = *target] {
        if (model)
            model->requestRun(command, pane, "snippet", "Run this snippet?");
    });
    return true;
}

std::optional<std::string> AppModel::saveHost(const HostDraft& draft, WindowState& window) {
    auto profile = HostDrafts::profile(draft);
    if (!profile)
        return profile.error();
    auto hosts = state_->manualHosts();
    std::erase_if(hosts, [&](const SSHHostProfile& host) { return host.id == profile->id; });
    hosts.push_back(std::move(*profile));
    state_->setManualHosts(std::move(hosts));
    state_->saveHosts();
    dismissSheet(window);
    return std::nullopt;
}

void AppModel::openFleet(std::vector<SessionKind::Ssh> hosts, WindowState& window) {
    dismissSheet(window);
    windows_->openPreset(WorkspacePreset::sshFleet, std::move(hosts), {}, &window);
}

} // namespace ravlen
