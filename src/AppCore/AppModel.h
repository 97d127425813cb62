#pragma once
// The running application: one per process, on the GUI thread. It carries out every user action
// (`perform` and the operations below: tabs, panes, focus, titles, sheets, proposed commands, search)
// and owns the parts that keep the application's state, each reached through an accessor so a view
// takes only the part it reads: `state()` (settings, stores, stored lists, appearance), `panes()` (the
// terminal session of every pane), `windows()` (the open windows, displays, workspaces and snapshots)
// and `broadcast()` (tabs that mirror typing). The operations live in files by subject. Views that only
// carry out actions hold it as the `ActionDoor`; views that show titles and accents as the
// `PanePresentation`.

#include "AIAssistant/AIProvider.h"
#include "AppCore/ActionDoor.h"
#include "AppCore/AppAction.h"
#include "AppCore/AppEnvironment.h"
#include "AppCore/AppShell.h"
#include "AppCore/AppState.h"
#include "AppCore/AppWindows.h"
#include "AppCore/AssistantModel.h"
#include "AppCore/BroadcastInput.h"
#include "AppCore/CommandCompletion.h"
#include "AppCore/GitStatusCache.h"
#include "AppCore/GitWindowModel.h"
#include "AppCore/PaletteItem.h"
#include "AppCore/PanePresentation.h"
#include "AppCore/PaneSessions.h"
#include "AppCore/Question.h"
#include "AppCore/QuickTerminal.h"
#include "AppCore/WindowState.h"
#include "DesignSystem/MotionTokens.h"
#include "DesignSystem/TerminalTheme.h"
#include "PTYProcess/LaunchRequest.h"
#include "PTYProcess/PTYExitStatus.h"
#include "SSHKit/SSHConfigHost.h"
#include "SSHKit/SSHHostProfile.h"
#include "SessionStore/SessionStores.h"
#include "SettingsModel/AppSettings.h"
#include "Support/Identifiers.h"
#include "TerminalCore/BroadcastLineTracker.h"
#include "TerminalCore/TerminalSession.h"
#include "WindowManager/Placement.h"
#include "WindowManager/ScreenDescriptor.h"
#include "WorkspaceKit/LayoutEnums.h"
#include "WorkspaceKit/PaneDescriptor.h"
#include "WorkspaceKit/SessionKind.h"
#include "WorkspaceKit/TabModel.h"
#include "WorkspaceKit/WorkspacePreset.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ravlen {

class ToolLocator;

class AppModel final : public QObject, public ActionDoor, public PanePresentation {
    Q_OBJECT

public:
    // Loads the settings and the stored lists (an unreadable file is set aside with a storage warning),
    // reads the displays and the SSH client configuration. Opens no window and starts nothing.
    explicit AppModel(AppEnvironment environment, QObject* parent = nullptr);
    ~AppModel() override;

    const AppEnvironment& environment() const { return environment_; }
    Scheduler& scheduler() const { return *environment_.scheduler; }

    // The settings, stores and stored lists. A changed settings record also re-applies the
    // appearance and refreshes the hot key and the menus when their fields changed.
    AppState& state() { return *state_; }
    const AppState& state() const { return *state_; }

    // The terminal session of every pane, with the badges, notes and sampling the panes show.
    PaneSessions& panes() { return *panes_; }
    const PaneSessions& panes() const { return *panes_; }

    // The open workspace windows, their displays, the workspaces they open from and the snapshot
    // of them.
    AppWindows& windows() { return *windows_; }
    const AppWindows& windows() const { return *windows_; }

    // Appearance.
    // The accent of a pane: its remote host's own colour when dynamic accents are on, else the
    // settings' override, else the theme's accent.
    RGBColor accent(const std::optional<PaneID>& pane) const override;
    TerminalTheme theme() const override { return state_->theme(); }
    // Reads the desktop's appearance options (only changes are announced), then re-applies them.
    void refreshSystemAppearance();
    // Settings and theme to every session, window and the quick terminal.
    void applyAppearanceToAll();

    // The parts above the model, attached after creation.
    QuickTerminal* quickTerminal() const { return quickTerminal_.get(); }
    void setQuickTerminal(std::unique_ptr<QuickTerminal> quickTerminal);
    AppShell* shell() const { return shell_; }
    void setShell(AppShell* shell) { shell_ = shell; }

    bool isTerminating() const { return panes_->isTerminating(); }

    // Broadcast input: the tabs that mirror typing to their other panes.
    BroadcastInput& broadcast() { return *broadcast_; }
    const BroadcastInput& broadcast() const { return *broadcast_; }

    // Proposed commands (the assistant's and snippets'). Puts the command at the pane's prompt, never
    // running it, and focuses the pane.
    void insert(const std::string& command, const PaneID& pane);
    // Shows the command for approval in the pane's window; once approved it runs in the pane and goes
    // into the history, secrets masked.
    void requestRun(const std::string& command, const PaneID& pane, const std::string& source,
                    const std::string& title);

    // Sheets: every question a window asks, one entry point each; a window shows one sheet at a time.
    // Renaming starts from the custom title when there is one (even an empty one), else the shown title.
    void requestRenamePane(const PaneID& pane, WindowState& window);
    void requestRenameTab(const TabID& tab, WindowState& window);
    void requestSaveWorkspace(WindowState& window);
    void requestFleetPicker(WindowState& window);
    // None: the window's focused pane when the snippet runs.
    void requestSnippet(const Uuid& snippet, std::optional<PaneID> pane, WindowState& window);
    // None: a new host.
    void requestHostEditor(const std::optional<SSHHostProfile>& host, WindowState& window);
    // Ends the sheet and gives the keyboard back to the window's focused pane.
    void closeSheet(WindowState& window);
    // Ends the sheet and leaves the keyboard where it goes.
    void dismissSheet(WindowState& window);
    // The sheets' answers, each closing its sheet in the order the sheet needs.
    // A name of blanks saves nothing; any other is kept as typed.
    void saveWorkspaceUnlessBlank(const std::string& name);
    // The text as it was: the view's own held paste while the clipboard is unchanged, else the
    // request's text through `sendPasteText`.
    void pasteAsIs(const PasteRequest& request, WindowState& window);
    // Without control characters, bracketed-paste markers and final line breaks.
    void pasteSanitized(const PasteRequest& request, WindowState& window);
    void startBroadcast(const TabID& tab, WindowState& window);
    // False when the consent gate refuses (the sheet stays); else closes, then hands the command over.
    bool approveCommand(const CommandConfirmation& confirmation, const std::string& typedPhrase,
                        WindowState& window);
    void cancelCommand(const CommandConfirmation& confirmation, WindowState& window);
    void allowClipboardWrite(const std::string& text, WindowState& window);
    std::optional<PaneID> snippetTarget(const SnippetRun& run, const WindowState& window) const;
    void insertSnippet(const std::string& command, const SnippetRun& run, WindowState& window);
    // False without a target pane (the sheet stays); else the confirmation follows on the next turn.
    bool reviewSnippet(const std::string& command, const SnippetRun& run, WindowState& window);
    // The error line to show, or none once the host is stored and the sheet gone.
    std::optional<std::string> saveHost(const HostDraft& draft, WindowState& window);
    // The chosen hosts (each its `host` and the id of the host it was chosen as, in the picker's list order)
    // as a new fleet window.
    void openFleet(std::vector<SessionKind::Ssh> hosts, WindowState& window);

    // For quitting: no exit is reported any more and every session is told to end.
    void terminateAllSessions();
    // Before quitting: asks when sessions are busy and the settings say so; `quit` runs when the
    // user goes on (at once when nothing is asked).
    void confirmQuit(std::function<void()> quit);

    // Actions. Carries an action out in the window (none: the active one). Application-wide actions need no
    // window; without a window only New Tab, Split Right and Split Down act, by opening one.
    void perform(AppAction action, WindowState* window = nullptr) override;
    // Finds the next or previous match of the window's query in its focused pane and sets the summary.
    void search(WindowState& window, bool forward);
    struct SearchCount {
        PaneID pane;
        std::string title;
        int count = 0;
        bool operator==(const SearchCount&) const = default;
    };
    // The panes of every window (the quick terminal's last) whose text matches the window's query.
    std::vector<SearchCount> searchCounts(const WindowState& window) const;
    void toggleInspector(InspectorKind kind, WindowState& window);
    void toggleWorkspaceFullScreen(WindowState& window);
    // The platform window left full screen by other means: the full-screen workspace ends with it.
    void windowDidLeaveFullScreen(WindowState& window);

    // Focus.
    void focus(const PaneID& pane, WindowState& window);
    // Now and once more on the next turn, for views that join their window only after layout.
    void focusCurrentPane(WindowState& window);
    void claimFocusIfNeeded(const PaneID& pane);
    // `chosen`: the keyboard came by the user's doing or the application's own call, not handed on by
    // the toolkit; only a chosen view moves the ring to its pane.
    void viewDidBecomeFirstResponder(QObject* view, WindowState& window, bool chosen = true);

    // Titles.
    std::string paneTitle(const PaneID& pane) const override;
    std::string tabTitle(const TabModel& tab) const override;
    // An empty name (after trimming spaces and tabs) clears the custom title; any other is kept as typed.
    void renamePane(const PaneID& pane, const std::string& name);
    void renameTab(const TabID& tab, WindowState& window, const std::string& name);
    // The role badge a pane shows: its descriptor's role, but not the fleet's host role on a pane that
    // runs a local shell in its host's place.
    std::optional<std::string> paneRole(const PaneID& pane) const;
    // The ssh host alias of the pane, else the host its shell reported; none for a local pane.
    std::optional<std::string> remoteHost(const PaneID& pane) const override;

    // The window-side models: the shared git-status cache, and each window's git panel data and assistant
    // (made on first use, dropped with their window, which stops their requests).
    GitStatusCache& git() { return git_; }
    GitWindowModel& gitWindow(const WindowState& window);
    // The status bar's git text for the pane's directory; none for a remote pane.
    std::optional<std::string> gitSummary(const PaneID& pane);
    std::optional<AIProviderConfig> activeProvider() const;
    AssistantModel& assistant(const WindowState& window);
    const std::map<WindowID, std::unique_ptr<AssistantModel>>& assistants() const { return assistants_; }

    // Tabs and panes. A pane keeps its session wherever it moves; only closing discards it. Operations
    // given a pane or tab that no longer exists do nothing.
    // A tab of one new pane inheriting from the focused one, right after the selected tab, selected.
    TabID newTab(WindowState& window, const SessionKind& kind);
    // Splits the pane adding a new pane of `kind` inheriting from it (after it), with its session,
    // focused; false when the window holds no such pane or the layout refuses the split.
    bool splitPane(const PaneID& pane, SplitAxis axis, const SessionKind& kind, WindowState& window);
    // A new pane of the same kind to the right of the pane.
    void duplicatePane(const PaneID& pane, WindowState& window);
    // The host beside the focused pane or in a new tab; the pane then carries the profile's label.
    void openSSH(const SSHHostProfile& profile, WindowState& window, bool asSplit);
    // Asks first (unless confirmed) when the pane's session is busy and the settings say so.
    void closePane(const PaneID& pane, WindowState& window, bool confirmed);
    void closeTab(const TabID& tab, WindowState& window, bool confirmed);
    // Puts the pane at the edge of the target pane, in the same tab or another tab or window.
    void movePane(const PaneID& pane, DropEdge edge, const PaneID& target);
    // Only from a tab of at least two panes: a tab of its own right after the old one, selected.
    void movePaneToNewTab(const PaneID& pane, WindowState& window);
    // The destination counts positions among the other tabs and is clamped to them.
    void moveTab(const TabID& tab, WindowState& window, std::int64_t destination);
    void swapPanes(const PaneID& first, const PaneID& second, WindowState& window);
    void selectTab(const TabID& tab, WindowState& window);
    // The tab that many places from the selected one, wrapping around.
    void selectTabByOffset(std::int64_t offset, WindowState& window);
    void toggleZoom(WindowState& window);
    // The neighbour of the focused pane on screen; nothing in a zoomed tab.
    void moveFocus(Direction direction, WindowState& window);
    // The pane that many places from the focused one in layout order, wrapping around.
    void cycleFocus(std::int64_t offset, WindowState& window);
    void resizeFocusedPane(Direction direction, WindowState& window);
    void equalizePanes(WindowState& window);
    // Text dropped on the pane's terminal view at a point given as fractions of the view: a pane
    // dragged by its header moves to the nearest edge; any other text is pasted.
    void dropText(const PaneID& pane, const std::string& text, double x, double y);

    // The command palette's entries for the window, in source order: actions, presets, saved
    // workspaces, hosts, snippets, shells, agent tools, tmux, zellij, themes, displays, window merges
    // and the open panes but the window's focused one. Tools are looked up through `tools`.
    std::vector<PaletteItem> paletteItems(WindowState& window);
    std::vector<PaletteItem> paletteItems(WindowState& window, ToolLocator& tools);
    // The same, but a long host list's entries are left to be made on another thread: `laterHosts` (none
    // for a short list) makes them, to go in at `hostsAt`.
    struct PaletteGathering {
        std::vector<PaletteItem> items;
        std::function<std::vector<PaletteItem>()> laterHosts;
        std::size_t hostsAt = 0;
    };
    PaletteGathering gatherPaletteItems(WindowState& window);

    // Asks the user through the environment and returns at once; the answer comes through the
    // question's callbacks. A question asked while another waits is cancelled at once.
    void ask(Question question);

private:
    PaletteGathering gather(WindowState& window, ToolLocator& tools, bool hostsAtOnce);
    void settingsDidChange(const AppSettings& previous);
    void performWindowAction(AppAction action, WindowState& window);
    void runApprovedCommand(const ApprovedCommand& command, const PaneID& pane, const std::string& source);
    // Only the focused pane's session is flagged focused, and none while the keyboard is elsewhere
    // (a sheet's field, a button, a pane of another window).
    void updateFocusFlags(WindowState& window, bool keyboardElsewhere);
    // The rectangle the window's panes are laid out in, and the header height above each terminal.
    Rect canvasBounds(const WindowState& window) const;
    double paneHeaderHeight(const WindowState& window) const;
    void insertTab(TabModel tab, std::size_t index, WindowState& window);

    AppEnvironment environment_;

    // The owners go in reverse: the windows' models before the sessions their views show, the
    // sessions before the state they read.
    std::unique_ptr<AppState> state_;
    std::unique_ptr<PaneSessions> panes_;
    std::unique_ptr<AppWindows> windows_;

    std::unique_ptr<BroadcastInput> broadcast_;
    std::unique_ptr<QuickTerminal> quickTerminal_;
    AppShell* shell_ = nullptr;
    bool questionWaiting_ = false;

    // Last, so they go before the sessions their callbacks read.
    GitStatusCache git_{*environment_.scheduler};
    std::map<WindowID, std::unique_ptr<GitWindowModel>> gitWindows_;
    std::map<WindowID, std::unique_ptr<AssistantModel>> assistants_;
};

} // namespace ravlen
