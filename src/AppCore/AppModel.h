#pragma once
// The whole state of the running application: the settings, the open windows, the terminal session of
// every pane, the stores on disk, the saved hosts, snippets, workspaces and assistant providers. One
// per process, on the GUI thread; every view observes it and every user action ends in one of its
// operations. Observed fields have one change signal each, emitted only when a write changes the value
// (`windows` and `tick` on every write). The operations live in files by subject: stores and settings,
// sessions, exits, windows, tabs, panes, moves between windows, focus, titles, snapshots, workspaces,
// displays and screens.

#include "AIAssistant/AIProvider.h"
#include "AppCore/AppAction.h"
#include "AppCore/AppEnvironment.h"
#include "AppCore/AppShell.h"
#include "AppCore/AssistantModel.h"
#include "AppCore/CommandCompletion.h"
#include "AppCore/GitContext.h"
#include "AppCore/PaletteItem.h"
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
#include "TerminalCore/ObservedFields.h"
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

class AppModel final : public QObject, public ObservedFields<AppModel> {
    Q_OBJECT

public:
    // Loads the settings and the stored lists (an unreadable file is set aside with a storage warning),
    // reads the displays and the SSH client configuration. Opens no window and starts nothing.
    explicit AppModel(AppEnvironment environment, QObject* parent = nullptr);
    ~AppModel() override;

    const AppEnvironment& environment() const { return environment_; }
    Scheduler& scheduler() const { return *environment_.scheduler; }
    const SessionStores& stores() const { return stores_; }
    const VersionedStore<std::vector<SSHHostProfile>>& hostStore() const { return hostStore_; }
    const VersionedStore<std::vector<AIProviderConfig>>& providerStore() const { return providerStore_; }
    const std::string& appVersion() const { return appVersion_; }

    // Observed fields.
    const AppSettings& settings() const { return settings_; }
    // A changed record is stored, announced, then acted on: appearance re-applied, saved, the hot key
    // and the menus refreshed when their fields changed, the last session deleted when private mode
    // turns on. An equal record changes nothing.
    void setSettings(AppSettings settings);
    // The open workspace windows in opening order; the quick terminal's is not among them.
    const std::vector<WindowState*>& windows() const { return windows_; }
    const std::vector<Snippet>& snippets() const { return snippets_; }
    void setSnippets(std::vector<Snippet> snippets);
    const std::vector<WorkspaceSnapshot>& savedWorkspaces() const { return savedWorkspaces_; }
    void setSavedWorkspaces(std::vector<WorkspaceSnapshot> workspaces);
    const std::vector<SSHHostProfile>& manualHosts() const { return manualHosts_; }
    void setManualHosts(std::vector<SSHHostProfile> hosts);
    const std::vector<SSHConfigHost>& configHosts() const { return configHosts_; }
    void setConfigHosts(std::vector<SSHConfigHost> hosts);
    const std::vector<AIProviderConfig>& providers() const { return providers_; }
    void setProviders(std::vector<AIProviderConfig> providers);
    bool systemIsDark() const { return systemIsDark_; }
    bool increaseContrast() const { return increaseContrast_; }
    bool reduceMotion() const { return reduceMotion_; }
    const std::map<PaneID, CommandCompletion>& completions() const { return completions_; }
    void setCompletions(std::map<PaneID, CommandCompletion> completions);
    const std::map<PaneID, std::string>& paneNotes() const { return paneNotes_; }
    // None removes the pane's note.
    void setPaneNote(const PaneID& pane, std::optional<std::string> note);
    std::int64_t tick() const { return tick_; }
    void bumpTick();
    const std::vector<std::string>& storageWarnings() const { return storageWarnings_; }
    void setStorageWarnings(std::vector<std::string> warnings);
    void addStorageWarning(std::string warning);

    // Appearance.
    TerminalTheme theme() const;
    // The accent of a pane: its remote host's own colour when dynamic accents are on, else the
    // settings' override, else the theme's accent.
    RGBColor accent(const std::optional<PaneID>& pane) const;
    // Reduced when the desktop's option or the motion setting asks for it.
    Motion motion() const;
    // Reads the desktop's appearance options (only changes are announced), then re-applies them.
    void refreshSystemAppearance();
    // Settings and theme to every session, window and the quick terminal.
    void applyAppearanceToAll();

    // The last session, repaired, to restore at launch; nothing when there is none to restore. A file
    // that cannot be read becomes a storage warning, as the other stores' do.
    std::optional<WorkspaceSnapshot> loadLastSession();

    // The explicit saves; nothing unless the environment persists. A failure becomes a storage warning.
    void saveHosts();
    void saveSnippets();
    void saveProviders();

    // The one-second sampling: every session samples its process, then `tick` rises.
    void startTimer();
    void sampleSessions();

    // The parts above the model, attached after creation.
    QuickTerminal* quickTerminal() const { return quickTerminal_.get(); }
    void setQuickTerminal(std::unique_ptr<QuickTerminal> quickTerminal);
    AppShell* shell() const { return shell_; }
    void setShell(AppShell* shell) { shell_ = shell; }

    bool isTerminating() const { return isTerminating_; }
    bool autosaveScheduled() const { return autosaveScheduled_; }
    std::int64_t cascade() const { return cascade_; }
    const std::vector<ScreenDescriptor>& lastKnownScreens() const { return lastKnownScreens_; }

    // Sessions.
    struct LaunchPlan {
        LaunchRequest request;
        std::optional<std::string> problem; // why an ssh pane got a local shell instead
    };
    LaunchPlan launchRequest(const SessionKind& kind) const;
    // The pane's session, made and wired on first use; starts nothing.
    TerminalSession* ensureSession(const PaneDescriptor& descriptor);
    // Starts a session that never started, then writes the start-up command into a local shell.
    void startIfNeeded(const PaneID& pane);
    // Ends the pane's session and forgets it with its note and badge.
    void discardSession(const PaneID& pane);
    TerminalSession* session(const PaneID& pane) const;
    const std::map<PaneID, TerminalSession*>& sessions() const { return sessions_; }
    std::optional<PaneID> paneForView(const QObject* view) const;
    std::vector<TerminalSession*> busySessions() const;
    // The pane's descriptor in the window that holds it.
    const PaneDescriptor* descriptor(const PaneID& pane) const;

    // Broadcast input: what is typed or pasted in one pane of a broadcasting tab also reaches the tab's
    // other running panes; a line that looks destructive or runs with administrator rights is held
    // until the user answers the window's command confirmation.
    // Turns the selected tab's broadcasting off, or asks to turn it on (a tab of two panes or more).
    void requestBroadcastToggle(WindowState& window);
    // Turns it on with a fresh line tracker, when the window still has the tab.
    void enableBroadcast(const TabID& tab, WindowState& window);
    // The running panes of the pane's broadcasting tab other than the pane, depth first; none when
    // the tab does not broadcast.
    std::vector<PaneID> broadcastTargets(const PaneID& pane, const WindowState& window) const;
    const std::map<TabID, BroadcastGuard::LineTracker>& lineTrackers() const { return lineTrackers_; }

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
    // The hosts of the SSH configuration, then the saved ones.
    std::vector<SSHHostProfile> hostList() const;
    // The chosen hosts in list order, as a new fleet window.
    void openFleet(const std::set<Uuid>& selected, WindowState& window);

    // Notifications: only while long-command notifications are on, the server answers, private mode
    // is off and the application is in the background.
    void postNotification(const std::string& title, const std::string& body);

    // Pastes and links.
    // True when the paste may go on now. Otherwise the window holding the pane shows the paste sheet
    // for it, or, when no window can ask, the paste is dropped: it is never sent unconfirmed.
    bool shouldPasteImmediately(const std::string& text, const PaneID& pane, bool isDrop);
    // Writes the text to the pane's program as pasted user input: sanitised, between the bracketed
    // paste markers when the program asked for them, else with each line ending as a carriage return.
    void sendPasteText(const std::string& text, const PaneID& pane);
    // A link a program in the terminal asked to open, handed to the desktop as the link policy says.
    void openLink(const std::string& text);
    // The short-lived badge of a pane whose job of at least 2 s just ended; it goes after 4 s unless
    // a newer one replaced it.
    void noteCompletion(const PaneID& pane, const std::string& name, double duration);

    // Windows.
    WindowState* openWindow(std::optional<std::vector<TabModel>> tabs = std::nullopt,
                            std::optional<TabID> selectedTab = std::nullopt,
                            std::optional<std::uint32_t> screen = std::nullopt,
                            std::optional<Placement> placement = std::nullopt,
                            WindowID id = WindowID::random(), bool fullScreen = false);
    PaneDescriptor newPaneDescriptor(const SessionKind& kind, std::optional<PaneID> inheritingFrom);
    WindowState* keyWindowState() const;
    // The first workspace window holding the pane, else the quick terminal's.
    WindowState* windowContaining(const PaneID& pane) const;
    // A workspace window or the quick terminal's, by id.
    WindowState* windowWithID(const WindowID& id) const;
    // The controller showing a window: its own, or the quick terminal's window for its state.
    WindowController* controllerFor(const WindowState& window) const;
    // Asks first (unless confirmed) when sessions of the window are busy and the settings say so.
    void closeWindow(WindowState& window, bool confirmed);
    // Takes the window out of the model and closes its platform window without asking.
    void removeWindow(WindowState& window);
    // For quitting: no exit is reported any more and every session is told to end.
    void terminateAllSessions();
    // Before quitting: asks when sessions are busy and the settings say so; `quit` runs when the
    // user goes on (at once when nothing is asked).
    void confirmQuit(std::function<void()> quit);

    // Actions. The window the user works in: the active workspace window, else the quick terminal
    // while it shows, else the key or main window, else the last one.
    WindowState* activeWindowState() const;
    // Carries an action out in the window (none: the active one). Application-wide actions need no
    // window; without a window only New Tab, Split Right and Split Down act, by opening one.
    void perform(AppAction action, WindowState* window = nullptr);
    // The toolbar's buttons: the stored entries that name toolbar candidates, in stored order.
    std::vector<AppAction> toolbarActions() const;
    // Adds the action's button in candidate order, or removes every entry of it.
    void setToolbar(AppAction action, bool shown);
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
    void viewDidBecomeFirstResponder(QObject* view, WindowState& window);

    // Titles.
    std::string paneTitle(const PaneID& pane) const;
    std::string tabTitle(const TabModel& tab) const;
    // An empty name (after trimming spaces and tabs) clears the custom title; any other is kept as typed.
    void renamePane(const PaneID& pane, const std::string& name);
    void renameTab(const TabID& tab, WindowState& window, const std::string& name);
    // The ssh host alias of the pane, else the host its shell reported; none for a local pane.
    std::optional<std::string> remoteHost(const PaneID& pane) const;

    // The window-side models: the shared git status and each window's assistant (made on first use,
    // dropped with its window, which stops its request).
    GitContext& git() { return git_; }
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
    // Starts a session that never started, else restarts its process; the pane's note goes.
    void restartSession(const PaneID& pane);
    // Text dropped on the pane's terminal view at a point given as fractions of the view: a pane
    // dragged by its header moves to the nearest edge; any other text is pasted.
    void dropText(const PaneID& pane, const std::string& text, double x, double y);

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
    void openPreset(WorkspacePreset preset, std::vector<std::string> hosts,
                    std::vector<std::string> agentCommands, WindowState* replacing);

    // The command palette's entries for the window, in source order: actions, presets, saved
    // workspaces, hosts, snippets, shells, agent tools, tmux, zellij, themes, displays, window merges
    // and the open panes but the window's focused one. Tools are looked up through `tools`.
    std::vector<PaletteItem> paletteItems(WindowState& window);
    std::vector<PaletteItem> paletteItems(WindowState& window, ToolLocator& tools);

    // Snapshots and the last session.
    WorkspaceSnapshot currentSnapshot(const std::string& name);
    void saveLastSession();
    // One save 0.8 s after the first of any number of requests.
    void scheduleAutosave();

    // Displays.
    // The attached displays as the environment reads them now; none without a reader.
    std::vector<ScreenDescriptor> currentScreens() const;
    std::optional<ScreenDescriptor> preferredScreen() const;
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

    // Asks the user through the environment and returns at once; the answer comes through the
    // question's callbacks. A question asked while another waits is cancelled at once.
    void ask(Question question);

signals:
    void settingsChanged();
    void windowsChanged();
    void snippetsChanged();
    void savedWorkspacesChanged();
    void manualHostsChanged();
    void configHostsChanged();
    void providersChanged();
    void systemIsDarkChanged();
    void increaseContrastChanged();
    void reduceMotionChanged();
    void completionsChanged();
    void paneNotesChanged();
    void tickChanged();
    void storageWarningsChanged();
    // A window left the model (its per-window models go with it).
    void windowRemoved(const WindowID& window);

private:
    template <class T> T load(const VersionedStore<T>& store, T fallback, const std::string& name);
    // The storage warning for a store file that exists but gave no value; nothing otherwise.
    template <class T> void warnIfUnread(const LoadOutcome<T>& outcome, const std::string& name);
    template <class T> void save(const VersionedStore<T>& store, const T& value);
    void settingsDidChange(const AppSettings& previous);
    void performWindowAction(AppAction action, WindowState& window);
    void scheduleTimerTick(std::uint64_t generation);
    void wireSession(TerminalSession& session, const PaneID& pane);
    void sessionDidExit(const PaneID& pane, PTYExitStatus status);
    // Typed or pasted bytes of a pane, from its session's user-input tap.
    void handleUserInput(const PaneID& source, const std::string& bytes);
    void runApprovedCommand(const ApprovedCommand& command, const PaneID& pane, const std::string& source);
    void updateFocusFlags(WindowState& window, const QObject* responder);
    // Whether the window's keyboard is in one of the panes' terminals.
    bool keyboardInPane(const WindowController& controller) const;
    void appendWindow(WindowState* window);
    // The frames of the workspace windows on screen, which a new window must not cover exactly.
    std::vector<Rect> openWindowFrames() const;
    // The rectangle the window's panes are laid out in, and the header height above each terminal.
    Rect canvasBounds(const WindowState& window) const;
    double paneHeaderHeight(const WindowState& window) const;
    // Takes the tab out (sessions are the caller's); the last tab takes the window with it.
    void removeTab(std::size_t index, WindowState& window);
    void insertTab(TabModel tab, std::size_t index, WindowState& window);
    void pasteDroppedText(const PaneID& pane, const std::string& text);
    void wirePastes(TerminalSession& session, const PaneID& pane);
    void wireLinksAndClipboard(TerminalSession& session, const PaneID& pane);
    void wireJobFeedback(TerminalSession& session, const PaneID& pane);
    void clipboardWriteRequested(const std::string& text, const PaneID& pane);
    // What a program that asks to read the clipboard gets: its text only when reads are allowed.
    std::optional<std::string> clipboardReadAnswer() const;
    void foregroundJobEnded(const PaneID& pane, const std::string& name, double duration);

    AppEnvironment environment_;
    SessionStores stores_;
    VersionedStore<std::vector<SSHHostProfile>> hostStore_;
    VersionedStore<std::vector<AIProviderConfig>> providerStore_;
    std::string appVersion_;

    AppSettings settings_;
    std::vector<WindowState*> windows_; // children of the model
    std::vector<Snippet> snippets_;
    std::vector<WorkspaceSnapshot> savedWorkspaces_;
    std::vector<SSHHostProfile> manualHosts_;
    std::vector<SSHConfigHost> configHosts_;
    std::vector<AIProviderConfig> providers_;
    bool systemIsDark_ = true;
    bool increaseContrast_ = false;
    bool reduceMotion_ = false;
    std::map<PaneID, CommandCompletion> completions_;
    std::map<PaneID, std::string> paneNotes_;
    std::int64_t tick_ = 0;
    std::vector<std::string> storageWarnings_;

    std::map<PaneID, TerminalSession*> sessions_; // children of the model
    std::map<const QObject*, PaneID> paneByView_;
    std::map<TabID, BroadcastGuard::LineTracker> lineTrackers_;
    bool autosaveScheduled_ = false;
    std::uint64_t timerGeneration_ = 0; // a tick of an earlier generation stops
    bool timerRunning_ = false;
    std::vector<ScreenDescriptor> lastKnownScreens_;
    std::unique_ptr<QuickTerminal> quickTerminal_;
    AppShell* shell_ = nullptr;
    std::int64_t cascade_ = 0;
    bool isTerminating_ = false;
    bool questionWaiting_ = false;

    // Last, so they go before the sessions their callbacks read.
    GitContext git_{*environment_.scheduler};
    std::map<WindowID, std::unique_ptr<AssistantModel>> assistants_;
};

} // namespace ravlen
