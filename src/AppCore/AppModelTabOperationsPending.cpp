// Placeholders for the tab, pane, move, workspace and display operations while they are being
// written; they do nothing yet.

#include "AppCore/AppModel.h"

namespace ravlen {

// The id is freshly made and belongs to no tab in the window, so looking it up there finds
// nothing.
TabID AppModel::newTab(WindowState&, const SessionKind&) { return TabID::random(); }
// False is the answer for "no pane was added", and the window's layout and focus are untouched.
bool AppModel::splitPane(const PaneID&, SplitAxis, const SessionKind&, WindowState&) { return false; }
void AppModel::duplicatePane(const PaneID&, WindowState&) {}
void AppModel::closePane(const PaneID&, WindowState&, bool) {}
void AppModel::closeTab(const TabID&, WindowState&, bool) {}
void AppModel::movePaneToNewTab(const PaneID&, WindowState&) {}
void AppModel::selectTab(const TabID&, WindowState&) {}
void AppModel::selectTabByOffset(std::int64_t, WindowState&) {}
void AppModel::toggleZoom(WindowState&) {}
void AppModel::moveFocus(Direction, WindowState&) {}
void AppModel::cycleFocus(std::int64_t, WindowState&) {}
void AppModel::resizeFocusedPane(Direction, WindowState&) {}
void AppModel::equalizePanes(WindowState&) {}
void AppModel::restartSession(const PaneID&) {}
// A null result means no window was made, so a caller has to test the pointer before using it. The
// pane stays in the window it came from.
WindowState* AppModel::detachPane(const PaneID&, WindowState&, std::optional<std::uint32_t>) { return nullptr; }
WindowState* AppModel::detachTab(const TabID&, WindowState&, std::optional<std::uint32_t>) { return nullptr; }
void AppModel::mergeAllWindows(WindowState&) {}
// An empty list stands for no windows opened; the snapshot is not read.
std::vector<WindowState*> AppModel::openWorkspace(const WorkspaceSnapshot&, bool) { return {}; }
void AppModel::openPreset(WorkspacePreset, std::vector<std::string>, std::vector<std::string>, WindowState*) {}
void AppModel::moveWindow(WindowState&, std::uint32_t) {}
void AppModel::moveWindowToNextScreen(WindowState&) {}
// Maps a window to the placement it should take; an empty map means that no window has to move.
std::unordered_map<WindowID, Placement> AppModel::handleScreenChange(std::optional<std::vector<ScreenDescriptor>>,
                                                                     std::optional<std::vector<ScreenDescriptor>>) {
    return {};
}

} // namespace ravlen
