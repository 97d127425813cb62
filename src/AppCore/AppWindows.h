#pragma once
// The open workspace windows: opening, finding and closing them, moving panes and tabs between them,
// the displays they stand on, the named workspaces and presets they open from, and the snapshot of
// them that the last session saves. The quick terminal's window is not in the list, but the lookups
// by pane and by id find it too.

// QObject first: the meta-object compiler cannot read <concepts> when a header reaches it before Qt.
#include <QObject>

#include "AppCore/AppEnvironment.h"
#include "AppCore/Question.h"
#include "AppCore/WindowState.h"
#include "Support/Identifiers.h"
#include "WindowManager/Placement.h"
#include "WindowManager/ScreenDescriptor.h"
#include "WorkspaceKit/PaneDescriptor.h"
#include "WorkspaceKit/SessionKind.h"
#include "WorkspaceKit/TabModel.h"
#include "WorkspaceKit/WorkspacePreset.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ravlen {

class AppState;
class QuickTerminal;
class TerminalSession;

class AppWindows final : public QObject {
    Q_OBJECT

public:
    // What the windows reach beyond the settings and the environment: the sessions of their panes,
    // the quick terminal, the window a state is shown in, the tab and focus steps of the model, and
    // the alert that asks the user. A lookup may answer none.
    struct Lookups {
        // The pane's session, made on first use.
        std::function<TerminalSession*(const PaneDescriptor&)> ensureSession;
        std::function<TerminalSession*(const PaneID&)> session;
        std::function<void(const PaneID&)> discardSession;
        std::function<QuickTerminal*()> quickTerminal;
        // The platform window of a new window state at a frame, not yet shown.
        std::function<std::unique_ptr<WindowController>(WindowState&, const Rect&)> makeController;
        // Gives the keyboard to the window's focused pane.
        std::function<void(WindowState&)> focusCurrentPane;
        // A removed tab's broadcast line tracker goes.
        std::function<void(const TabID&)> forgetTab;
        std::function<void(Question)> ask;
    };
    // `state`, `environment` and `scheduler` outlive the windows. Reads the displays.
    AppWindows(AppState& state, const AppEnvironment& environment, Scheduler& scheduler, Lookups lookups,
               QObject* parent = nullptr);

    // Observed: the open workspace windows in opening order (`windowsChanged` on every write).
    const std::vector<WindowState*>& list() const { return windows_; }

    // Opening and finding.
    WindowState* openWindow(std::optional<std::vector<TabModel>> tabs = std::nullopt,
                            std::optional<TabID> selectedTab = std::nullopt,
                            std::optional<std::uint32_t> screen = std::nullopt,
                            std::optional<Placement> placement = std::nullopt,
                            WindowID id = WindowID::random(), bool fullScreen = false);
    PaneDescriptor newPaneDescriptor(const SessionKind& kind, std::optional<PaneID> inheritingFrom);
    WindowState* keyWindowState() const;
    // The window the user works in: the active workspace window, else the quick terminal while it
    // shows, else the key or main window, else the last one.
    WindowState* activeWindowState() const;
    // The first workspace window holding the pane, else the quick terminal's.
    WindowState* windowContaining(const PaneID& pane) const;
    // A workspace window or the quick terminal's, by id.
    WindowState* windowWithID(const WindowID& id) const;
    // The controller showing a window: its own, or the quick terminal's window for its state.
    WindowController* controllerFor(const WindowState& window) const;
    // The pane's descriptor in the window that holds it.
    const PaneDescriptor* descriptor(const PaneID& pane) const;

    // Closing. Asks first (unless confirmed) when sessions of the window are busy and the settings say so.
    void closeWindow(WindowState& window, bool confirmed);
    // Takes the window out of the list and closes its platform window without asking.
    void removeWindow(WindowState& window);

    // Tabs. Takes the tab at the index out (its sessions are the caller's) and it stops broadcasting;
    // the last tab takes the window with it, while the quick terminal only empties.
    void removeTab(std::size_t index, WindowState& window);
    // Selects the tab and gives the keyboard to its focused pane.
    void selectTab(const TabID& tab, WindowState& window);

    // Moving tabs and panes between windows. A detached pane or tab opens in a new window (on the
    // given display when attached); a window's only pane can be detached, its old window closes.
    WindowState* detachPane(const PaneID& pane, WindowState& window,
                            std::optional<std::uint32_t> screen = {});
    // A window's only tab stays where it is (that window is returned); none for the quick
    // terminal's only tab or an unknown tab.
    WindowState* detachTab(const TabID& tab, WindowState& window, std::optional<std::uint32_t> screen = {});
    // The source's tabs follow the target's, the source closes; moved tabs stop broadcasting.
    void mergeWindow(WindowState& source, WindowState& target);
    void mergeAllWindows(WindowState& target);

    // Named workspaces and opening snapshots and presets.
    // Replaces a workspace of the same name (keeping its id) and puts it last.
    void saveCurrentWorkspace(const std::string& name);
    void deleteWorkspace(const Uuid& workspace);
    // Fresh identifiers unless `keepIDs`, so a saved workspace opens side by side with itself.
    std::vector<WindowState*> openWorkspace(const WorkspaceSnapshot& workspace, bool keepIDs);
    // The preset sized for the display a new window opens on; `replacing` (the window asking) lends
    // its working directory and gets the banner when the panes will be small.
    void openPreset(WorkspacePreset preset, std::vector<SessionKind::Ssh> hosts,
                    std::vector<std::string> agentCommands, WindowState* replacing);
    // A preset of more panes than this opens its windows with their first tabs and adds the other tabs and
    // their sessions in steps, one per turn of the event loop, so the windows keep answering while a fleet
    // of thousands of hosts opens; a window's banner counts the sessions open until its last tab is in.
    static constexpr std::size_t panesPerStep = 24;
    // A step adds tabs until it has taken this long (at least one tab), however many are open already, so
    // each turn's work is bounded by the step's own tabs. Tests take it to nothing.
    void setStepTime(std::chrono::milliseconds time) { stepTime_ = time; }

    // Snapshots and the last session.
    WorkspaceSnapshot currentSnapshot(const std::string& name);
    // Written before it returns (a quit's save), after any autosave still being written; with nothing to
    // save, the autosaves handed over are written before it returns.
    void saveLastSession();
    // One save 0.8 s after the first of any number of requests, written off the GUI thread. While a window
    // is still opening in steps the save waits until the last one has opened: each save writes every pane
    // open. A quit saves at once.
    void scheduleAutosave();
    bool autosaveScheduled() const { return autosaveScheduled_; }
    // True while a window's tabs are still being added in steps.
    bool isOpeningInSteps(const WindowState& window) const;

    // Displays.
    // The attached displays as the environment reads them now; none without a reader.
    std::vector<ScreenDescriptor> currentScreens() const;
    std::optional<ScreenDescriptor> preferredScreen() const;
    const std::vector<ScreenDescriptor>& lastKnownScreens() const { return lastKnownScreens_; }
    // How many windows opened without a placement, each one cascading from the last.
    std::int64_t cascade() const { return cascade_; }
    // The same place relative to the target display's visible frame; nothing for an unknown display.
    void moveWindow(WindowState& window, std::uint32_t screen);
    void moveWindowToNextScreen(WindowState& window);
    // After the displays changed: windows out of reach are put back (the lists default to the last
    // known and the current displays). Returns the windows moved.
    std::unordered_map<WindowID, Placement>
    handleScreenChange(std::optional<std::vector<ScreenDescriptor>> previous = std::nullopt,
                       std::optional<std::vector<ScreenDescriptor>> current = std::nullopt);
    // One terminal cell of the current font in points, at least 4 x 8.
    Size cellSize() const;

signals:
    void windowsChanged();
    // A window left the list (its per-window models go with it).
    void windowRemoved(const WindowID& window);

private:
    // The tabs of a window still to be added in steps, and its banner counting them.
    struct TabsToAdd {
        std::deque<TabModel> tabs;
        std::size_t panes = 0;  // of the whole window
        std::size_t opened = 0; // panes in the window so far
        Banner banner;
    };

    void appendWindow(WindowState* window);
    // Opens the snapshot with each window's first tabs; the others follow in steps.
    void openWorkspaceInSteps(WorkspaceSnapshot snapshot);
    void addTabsStep(const WindowID& window);
    void nextTabsStep(WindowState& window);
    // Shows the window (in full screen if asked) and gives its focused pane the keyboard.
    void putOnScreen(WindowState& window, bool fullScreen);
    // Calls `call` from a zero timer of `window`'s: on a later turn of the event loop than this one, after
    // everything posted before it (repaints, the views' updates), and never once the window has closed.
    static void onLaterTurn(WindowState& window, std::function<void()> call);
    // The window's steps are over (all its tabs in, or the window closed).
    void finishSteps(const WindowID& window);
    static std::string progressText(const TabsToAdd& rest);
    // The frames of the workspace windows on screen, which a new window must not cover exactly.
    std::vector<Rect> openWindowFrames() const;
    // True when the last session is saved at all: the environment persists, private mode is off and a
    // window is open.
    bool keepsLastSession() const;

    AppState& state_;
    const AppEnvironment& environment_;
    Scheduler& scheduler_;
    Lookups lookups_;
    std::vector<WindowState*> windows_; // children of this object
    bool autosaveScheduled_ = false;
    bool autosaveHeld_ = false; // asked for while a window opened in steps
    std::vector<ScreenDescriptor> lastKnownScreens_;
    std::int64_t cascade_ = 0;
    std::unordered_map<WindowID, TabsToAdd> tabsToAdd_;
    // The progress banner a window opening in steps shows from the moment it is made.
    std::unordered_map<WindowID, Banner> bannersAtOpening_;
    // While set, a window is made without being put on screen; its opener puts it there.
    bool leavesWindowsOffScreen_ = false;
    std::chrono::milliseconds stepTime_{20};
};

} // namespace ravlen
