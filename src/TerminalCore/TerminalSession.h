#pragma once
// One pane's live terminal: it owns the pane's terminal engine and, once started, the program running on
// a pseudo-terminal; it hears the engine (its reports on the GUI thread, replies to the program at once),
// answers the reports of the view attached to it and tells the application core what happened through
// its signals. An observable model object living on the GUI thread: every observed field has its own
// change signal, emitted only when a write changes the value (the bell count on every bell), and every
// event has its own signal. A `std::function` stands only where exactly one owner must answer.

#include "PTYProcess/LaunchRequest.h"
#include "PTYProcess/PTYExitStatus.h"
#include "PTYProcess/PTYProcess.h"
#include "PTYProcess/ProcessSnapshot.h"
#include "Support/Identifiers.h"
#include "TerminalCore/ActivityCounter.h"
#include "TerminalCore/ObservedFields.h"
#include "TerminalCore/Scheduler.h"
#include "TerminalCore/SessionAppearance.h"
#include "TerminalCore/SessionStatus.h"
#include "TerminalCore/SessionView.h"
#include "TerminalEngine/ParseThread.h"
#include "TerminalEngine/Reports.h"
#include "TerminalEngine/Terminal.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFont;

namespace ravlen {

struct AppSettings;
struct TerminalTheme;

class TerminalSession final : public QObject,
                              public vt::TerminalReports,
                              public ObservedFields<TerminalSession> {
    Q_OBJECT

public:
    using Time = std::chrono::system_clock::time_point;
    using Environment = std::map<std::string, std::string>;

    // Creates the session and its engine; starts nothing.
    TerminalSession(PaneID id, LaunchRequest request, std::optional<std::string> workingDirectory,
                    Environment extraEnvironment, int scrollback, std::string appVersion,
                    Scheduler& scheduler = Scheduler::system(), QObject* parent = nullptr);
    ~TerminalSession() override;

    // Observed state
    const PaneID& id() const { return id_; }
    const LaunchRequest& request() const { return request_; }
    void setRequest(LaunchRequest request);
    const SessionStatus& status() const { return status_; }
    const std::string& reportedTitle() const { return reportedTitle_; }
    const std::optional<std::string>& workingDirectory() const { return workingDirectory_; }
    const std::optional<std::string>& reportedRemoteHost() const { return reportedRemoteHost_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    const std::optional<Time>& startedAt() const { return startedAt_; }
    const std::optional<Time>& endedAt() const { return endedAt_; }
    bool hasForegroundJob() const { return hasForegroundJob_; }
    const std::optional<std::string>& foregroundProcessName() const { return foregroundProcessName_; }
    const std::optional<Time>& foregroundSince() const { return foregroundSince_; }
    const std::optional<Time>& lastOutputAt() const { return lastOutputAt_; }
    std::uint64_t totalOutputBytes() const { return totalOutputBytes_; }
    int bellCount() const { return bellCount_; }
    bool isFocused() const { return isFocused_; }
    const std::optional<ProcessSnapshot>& resources() const { return resources_; }
    double cpuLoad() const { return cpuLoad_; }

    // The terminal engine, made and held by the session and lent to its view; output from the process
    // goes straight into it.
    const std::shared_ptr<vt::Terminal>& terminal() const { return terminal_; }
    // The view that shows the session, made by a higher module and attached once; the session owns it
    // from then on and deletes it when it goes. Containers borrow it and hand it on.
    void attachView(SessionView& view);
    // None until a view is attached, and once it was deleted.
    SessionView* attachedView() const;
    // The attached view as a plain object, for telling which pane an object that has the keyboard shows.
    QObject* viewObject() const;
    PTYProcess* process() const { return process_.get(); }
    std::optional<std::int32_t> pid() const;
    std::optional<std::string> ttyName() const;
    const std::optional<std::string>& initialDirectory() const { return initialDirectory_; }
    // False unless running; then true for a command line or a program, and for a shell while a job
    // other than the shell owns the terminal.
    bool isBusy() const;

    // Life
    void start();
    void restart();
    // Hang-up to the process and its group, a kill after 1.5 s if it still runs; the caller does not wait.
    void terminate();
    void setFocused(bool focused);

    // Input the application writes on its own: never reported as `userInputSent`.
    void send(std::string_view bytes);
    void insertCommand(std::string_view command, bool execute);

    // The active buffer's text, invalid UTF-8 replaced; the selection when it holds text.
    std::string bufferText() const;
    std::optional<std::string> selectedText() const;

    // Search, selection and scrollback, in the engine; `contentChanged` tells the view to show them.
    // Selects the next or previous match of `query` and scrolls to it.
    vt::SearchResult find(std::string_view query, vt::SearchOptions options, bool forward);
    void clearSearch();
    // Where the current match stands among the matches (counted up to `limit`).
    vt::SearchSummary searchSummary(int limit) const;
    int countMatches(std::string_view query, vt::SearchOptions options, int limit) const;
    void selectAll();
    void clearScrollback();
    // A paste the user approved. When it is the text the paste interceptor held back, it goes as the
    // view's own paste would have (as user input, bracketed as the program asked, the view scrolled to
    // the bottom) and true is returned; false otherwise, with nothing sent.
    bool sendHeldPaste(const std::string& text);
    // Whether the program asked for pastes between bracket sequences.
    bool bracketedPasteMode() const;
    // Text sent as if typed, as user input.
    void typeText(std::string_view text);

    // One sample of the process (called once a second by the application core).
    void refreshProcessState();

    // Delivers the engine's queued reports now instead of on the next turn (tests use it to observe a
    // settled state).
    void deliverReports();

    // Appearance: what the settings and the theme make of the view, which takes it from here.
    void apply(const AppSettings& settings, const TerminalTheme& theme);
    // None until applied.
    const std::optional<TerminalAppearance>& appearance() const { return appearance_; }
    static QFont font(std::string_view name, double size);
    static QStringList monospacedFontFamilies();

    // The one answer to a program that asks to read the clipboard: the text to hand over, or nothing.
    // Unset, the program gets nothing.
    std::function<std::optional<std::string>()> clipboardReadProvider;

    // What the user does in the view that the application takes part in: the session keeps the hooks
    // and the view asks it. Asked with the text before a paste from the clipboard or the primary
    // selection; false holds the paste back (`sendHeldPaste` sends it later).
    void setPasteInterceptor(std::function<bool(const std::string& text)> interceptor);
    // Text dropped on the view (no files offered), with the drop point as fractions 0 to 1 of the
    // view's width and height from its left and top edges.
    void setTextDropHandler(std::function<void(const std::string& text, double x, double y)> handler);
    // The view's questions: whether a paste of `text` may go now (true without an interceptor), a text
    // drop, and local files dropped, which are typed as their escaped paths.
    bool pasteMayGo(const std::string& text);
    void dropText(const std::string& text, double x, double y);
    void dropFiles(const std::vector<std::string>& paths);

    // The engine's reports, and those the view makes itself (size, keys, links)
    void sizeChanged(int columns, int rows) override;
    void titleChanged(std::string_view title) override;
    void workingDirectoryReported(std::optional<std::string_view> text) override;
    void send(std::string_view bytes, vt::SendKind kind) override;
    void openLink(std::string_view uri, std::string_view params) override;
    void bell() override;
    void clipboardWrite(std::string_view bytes) override;
    std::optional<std::string> clipboardRead() override;

signals:
    // Events, on the GUI thread.
    // Typed or pasted bytes just written to the program. Emitted while the key press or paste that
    // produced them is still being handled: receivers that act on it (broadcasting) connect directly,
    // the default on the GUI thread.
    void userInputSent(const std::string& bytes);
    // The program ended; emitted once per started process, never for one a restart replaced.
    void exited(PTYExitStatus status);
    // A link the user opened in the terminal.
    void openLinkRequested(const std::string& link);
    // Text a program put on the clipboard (OSC 52), valid UTF-8 and not empty.
    void clipboardWriteRequested(const std::string& text);
    // A job other than the shell gave the terminal back, after running `seconds`.
    void foregroundJobEnded(const std::string& name, double seconds);
    // Output, a search, a selection or a cleared scrollback changed what the engine shows: the view
    // draws a frame (at most one per display refresh).
    void contentChanged();
    // `appearance` changed.
    void appearanceChanged();

    // Changes of the observed fields (a bell is a change of `bellCount`; gaining focus one of `isFocused`).
    void requestChanged();
    void statusChanged();
    void reportedTitleChanged();
    void workingDirectoryChanged();
    void reportedRemoteHostChanged();
    void columnsChanged();
    void rowsChanged();
    void startedAtChanged();
    void endedAtChanged();
    void hasForegroundJobChanged();
    void foregroundProcessNameChanged();
    void foregroundSinceChanged();
    void lastOutputAtChanged();
    void totalOutputBytesChanged();
    void bellCountChanged();
    void isFocusedChanged();
    void resourcesChanged();
    void cpuLoadChanged();

private:
    struct CPUSample {
        double seconds = 0;
        Scheduler::SteadyTime at;
        std::int32_t pid = 0;
    };

    void processDidExit(PTYExitStatus status, std::uint64_t processIdentity);
    void feedLocalText(std::string_view text);
    // Pasted text as the view's paste sends it: bracketed as the program asked, the view back at the
    // bottom, as user input.
    void sendPaste(std::string_view text);

    const PaneID id_;
    Scheduler* scheduler_;
    LaunchRequest request_;
    SessionStatus status_;
    std::string reportedTitle_;
    std::optional<std::string> workingDirectory_;
    std::optional<std::string> reportedRemoteHost_;
    int columns_ = 80;
    int rows_ = 24;
    std::optional<Time> startedAt_;
    std::optional<Time> endedAt_;
    bool hasForegroundJob_ = false;
    std::optional<std::string> foregroundProcessName_;
    std::optional<Time> foregroundSince_;
    Scheduler::SteadyTime foregroundSinceSteady_{};
    // The foreground job's process group and its name, last read while that group ran: a job's name is
    // only ever reported for its own end.
    struct RunningJob {
        std::int32_t group = 0;
        std::string name;
    };
    std::optional<RunningJob> runningJob_;
    std::optional<Time> lastOutputAt_;
    std::uint64_t totalOutputBytes_ = 0;
    int bellCount_ = 0;
    bool isFocused_ = false;
    std::optional<ProcessSnapshot> resources_;
    double cpuLoad_ = 0;

    std::shared_ptr<vt::Terminal> terminal_;
    // The attached view, through its object, which tells when it is gone.
    SessionView* view_ = nullptr;
    QPointer<QObject> viewObject_;
    std::optional<TerminalAppearance> appearance_;
    std::function<bool(const std::string& text)> pasteInterceptor_;
    std::function<void(const std::string& text, double x, double y)> textDropHandler_;
    // The text the interceptor was last asked about, which `sendHeldPaste` may send.
    std::optional<std::string> lastInterceptedText_;
    std::shared_ptr<ActivityCounter> activity_ = std::make_shared<ActivityCounter>();
    std::optional<std::string> initialDirectory_;
    Environment extraEnvironment_;
    bool directoryWasReported_ = false;
    std::optional<CPUSample> lastCPUSample_;
    std::string appVersion_;
    // Parses the process's output; made on the first start and kept across restarts, so output stays in
    // order.
    std::shared_ptr<vt::ParseThread> parser_;
    // Declared last: released first, so no output or exit callback runs once the rest is gone.
    std::shared_ptr<PTYProcess> process_;
};

} // namespace ravlen
