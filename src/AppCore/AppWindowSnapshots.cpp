// Writing the open windows as a workspace snapshot, and the coalesced save of the last session.

#include "AppCore/AppWindows.h"

#include "AppCore/AppState.h"
#include "Support/Utf8.h"
#include "TerminalCore/TerminalSession.h"
#include "WindowManager/PlacementEngine.h"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace ravlen {

WorkspaceSnapshot AppWindows::currentSnapshot(const std::string& name) {
    const auto screens = currentScreens();
    WorkspaceSnapshot snapshot;
    snapshot.id = Uuid::random();
    snapshot.name = name;
    snapshot.savedAt = scheduler_.now();
    // A local shell that moved saves where it is now. A remote one keeps what was stored: an ssh pane's
    // process sits in a local folder that says nothing of where its shell is.
    const auto folderNow = [this](const TabModel& tab, const PaneID& pane) -> std::optional<std::string> {
        const TerminalSession* paneSession = lookups_.session(pane);
        const PaneDescriptor* stored = tab.descriptor(pane);
        if (!paneSession || !stored || std::holds_alternative<SessionKind::Ssh>(stored->kind.value) ||
            paneSession->reportedRemoteHost() || !paneSession->workingDirectory() ||
            paneSession->workingDirectory() == stored->workingDirectory)
            return std::nullopt;
        return paneSession->workingDirectory();
    };
    for (WindowState* window : windows_) {
        // Only a tab with a shell that moved is copied to be changed: a fleet's window holds thousands.
        for (std::size_t index = 0; index < window->tabs().size(); ++index) {
            const std::vector<PaneID> panes = window->tabs()[index].layout.panes();
            const bool moved = std::any_of(panes.begin(), panes.end(), [&](const PaneID& pane) {
                return folderNow(window->tabs()[index], pane).has_value();
            });
            if (!moved)
                continue;
            window->updateTab(index, [&](TabModel& tab) {
                for (const PaneID& pane : panes) {
                    if (auto folder = folderNow(tab, pane))
                        tab.update(pane,
                                   [&](PaneDescriptor& descriptor) { descriptor.workingDirectory = folder; });
                }
            });
        }
        WindowModel model;
        model.id = window->id();
        model.tabs = window->tabs();
        // A stored layout is JSON text, which cannot hold a folder name that is not UTF-8: written, its
        // bytes would become U+FFFD and name another folder when the layout is opened again. Such a
        // pane is stored without its folder and starts where a pane without one starts.
        for (TabModel& tab : model.tabs) {
            for (PaneDescriptor& pane : tab.panes) {
                if (pane.workingDirectory && !utf8::isValid(*pane.workingDirectory))
                    pane.workingDirectory.reset();
            }
        }
        model.selectedTab = window->selectedTabID();
        if (const WindowController* controller = window->controller()) {
            model.isFullScreen = controller->isFullScreen();
            model.frame = model.isFullScreen ? controller->frameBeforeFullScreen() : controller->frame();
        }
        if (model.frame) {
            if (auto screen = PlacementEngine::screenContaining(*model.frame, screens))
                model.screen = screen->reference();
        }
        snapshot.windows.push_back(std::move(model));
    }
    return snapshot;
}

bool AppWindows::keepsLastSession() const {
    return environment_.persists && !state_.settings().privateMode && !windows_.empty();
}

void AppWindows::saveLastSession() {
    if (keepsLastSession())
        state_.saveLastSession(currentSnapshot("Last Session"));
    else
        state_.waitForLastSessionWrites(); // the newest autosave still waiting is written, not dropped
}

void AppWindows::scheduleAutosave() {
    if (!environment_.persists || autosaveScheduled_)
        return;
    if (!tabsToAdd_.empty()) {
        autosaveHeld_ = true;
        return;
    }
    autosaveScheduled_ = true;
    scheduler_.schedule(std::chrono::milliseconds(800), this, [this] {
        autosaveScheduled_ = false;
        // A fleet that began opening since the request saves once it has opened.
        if (!tabsToAdd_.empty()) {
            autosaveHeld_ = true;
            return;
        }
        // Only the snapshot is taken here: a large session takes a while to encode and write.
        if (keepsLastSession())
            state_.saveLastSessionInBackground(currentSnapshot("Last Session"));
    });
}

} // namespace ravlen
