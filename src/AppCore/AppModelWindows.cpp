// Opening, finding and closing workspace windows, and ending every session for quitting.

#include "AppCore/AppModel.h"

#include "WindowManager/PlacementEngine.h"

#include <QPointer>

#include <set>

namespace ravlen {

namespace {

// Keeps a closed window's controller alive until the turn that closed it has finished: the close
// may come from inside one of the window's own event handlers.
class RetiredController final : public QObject {
public:
    // Owns the controller, which is destroyed along with this object. The caller follows up with
    // deleteLater, which puts that off until control is back in the event loop.
    RetiredController(std::unique_ptr<WindowController> controller, QObject* parent)
        : QObject(parent), controller_(std::move(controller)) {}

private:
    std::unique_ptr<WindowController> controller_;
};

// Where a window opens without a display to place it on.
constexpr Rect frameWithoutDisplays{100, 100, 1000, 640};

} // namespace

// Without tabs the window gets one local shell. A placement takes precedence over the screen
// argument and brings its own frame; otherwise the frame is worked out from the target display.
// Sessions are requested before the controller is made.
WindowState* AppModel::openWindow(std::optional<std::vector<TabModel>> tabs, std::optional<TabID> selectedTab,
                                  std::optional<std::uint32_t> screen, std::optional<Placement> placement,
                                  WindowID id, bool fullScreen) {
    if (!tabs) {
        // Read before the new window joins the list, so the directory is inherited from the window
        // in use until now.
        const WindowState* key = keyWindowState();
        const auto inherit = key ? key->focusedPane() : std::nullopt;
        tabs = std::vector<TabModel>{TabModel::single(newPaneDescriptor(SessionKind::localShell(), inherit))};
    }
    // The model is the Qt parent, so the window lives until removeWindow schedules its deletion or
    // the model itself is destroyed.
    auto* window = new WindowState(id, std::move(*tabs), selectedTab, settings_.showSidebar, this);
    for (const TabModel& tab : window->tabs()) {
        for (const PaneDescriptor& pane : tab.panes)
            ensureSession(pane);
    }

    const auto screens = currentScreens();
    // An empty id matches no display, and neither does one that is no longer connected; both lead
    // to the preferred display below.
    const auto screenWithID = [&](std::optional<std::uint32_t> id) -> std::optional<ScreenDescriptor> {
        for (const ScreenDescriptor& candidate : screens) {
            if (id && candidate.id == *id)
                return candidate;
        }
        return std::nullopt;
    };
    Rect frame = frameWithoutDisplays;
    std::optional<ScreenDescriptor> target = screenWithID(placement ? placement->screenID : screen);
    if (!target)
        target = preferredScreen();
    if (placement) {
        frame = placement->frame;
    } else {
        if (target)
            frame = PlacementEngine::frameForNewWindow(*target, PlacementEngine::defaultWindowSize, cascade_);
        // Advanced for windows without a placement, so each of them starts from a new cascade
        // step. Restored windows do not use up a step.
        ++cascade_;
    }
    // Runs before the window has a controller or a place in the list, so its own frame is not
    // among those to keep clear of. Restored placements pass through it too.
    if (target)
        frame = PlacementEngine::clearOf(frame, openWindowFrames(), target->visibleFrame);

    // Without a factory the window exists as state alone, which is why users of controller() test
    // it for null.
    if (environment_.windowFactory)
        window->setController(environment_.windowFactory(*window, *this, frame));
    appendWindow(window);

    if (environment_.showsWindows) {
        if (WindowController* controller = window->controller()) {
            controller->show();
            if (fullScreen)
                controller->toggleFullScreen();
        }
    }
    focusCurrentPane(*window);
    scheduleAutosave();
    return window;
}

// Leaves out the quick terminal, and windows without a controller, which have no frame to report.
std::vector<Rect> AppModel::openWindowFrames() const {
    std::vector<Rect> frames;
    for (const WindowState* window : windows_) {
        if (window->controller() && !window->isQuickTerminal())
            frames.push_back(window->controller()->frame());
    }
    return frames;
}

void AppModel::appendWindow(WindowState* window) {
    windows_.push_back(window);
    emit windowsChanged();
}

// Starts from the startup directory and replaces it when inheriting is on and the source pane has
// a local session with a known directory. The result is a descriptor alone; starting a session is
// the caller's step.
PaneDescriptor AppModel::newPaneDescriptor(const SessionKind& kind, std::optional<PaneID> inheritingFrom) {
    std::optional<std::string> directory = settings_.startupDirectory;
    if (settings_.newPaneInheritsDirectory && inheritingFrom) {
        TerminalSession* source = session(*inheritingFrom);
        // A shell on another host reports a directory that means nothing here.
        if (source && !source->reportedRemoteHost()) {
            // Refreshed on the spot, because the timer's last sample may be a second old and the
            // shell may have changed directory since.
            source->refreshProcessState();
            if (source->workingDirectory())
                directory = source->workingDirectory();
        }
    }
    PaneDescriptor descriptor;
    descriptor.id = PaneID::random();
    descriptor.kind = kind;
    descriptor.workingDirectory = directory;
    return descriptor;
}

// Prefers the key window, then the main one, then the window added last, so the result is null
// just when the list is empty. The quick terminal is not considered.
WindowState* AppModel::keyWindowState() const {
    for (WindowState* window : windows_) {
        if (window->controller() && window->controller()->isKey())
            return window;
    }
    for (WindowState* window : windows_) {
        if (window->controller() && window->controller()->isMain())
            return window;
    }
    return windows_.empty() ? nullptr : windows_.back();
}

// The quick terminal's state is kept outside the window list, so it is searched separately, here
// and in windowWithID.
WindowState* AppModel::windowContaining(const PaneID& pane) const {
    for (WindowState* window : windows_) {
        if (window->tabIndex(pane))
            return window;
    }
    if (quickTerminal_) {
        WindowState* quick = quickTerminal_->state();
        if (quick && quick->tabIndex(pane))
            return quick;
    }
    return nullptr;
}

WindowState* AppModel::windowWithID(const WindowID& id) const {
    for (WindowState* window : windows_) {
        if (window->id() == id)
            return window;
    }
    if (quickTerminal_) {
        WindowState* quick = quickTerminal_->state();
        if (quick && quick->id() == id)
            return quick;
    }
    return nullptr;
}

// For the quick terminal the controller may be held by quickTerminal_ and not by the state, so
// that is tried second. The result can still be null.
WindowController* AppModel::controllerFor(const WindowState& window) const {
    if (window.controller())
        return window.controller();
    if (quickTerminal_ && quickTerminal_->state() == &window)
        return quickTerminal_->window();
    return nullptr;
}

// Calls quit at once when there is nothing to ask; otherwise the question keeps it and it runs
// upon confirmation.
void AppModel::confirmQuit(std::function<void()> quit) {
    const std::vector<TerminalSession*> busy = busySessions();
    if (!settings_.confirmQuitRunning || busy.empty()) {
        quit();
        return;
    }
    // A set, so equal names are listed once and in sorted order while the count still covers each
    // session: two running vim give "2 session(s) are still running (vim)".
    std::set<std::string> names;
    for (const TerminalSession* running : busy) {
        if (const auto& name = running->foregroundProcessName())
            names.insert(*name);
    }
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    Question question;
    question.title = "Quit Ravlen?";
    question.message =
        std::to_string(busy.size()) + " session(s) are still running (" + joined + "). Quitting ends them.";
    question.confirmButton = "Quit";
    if (const WindowState* active = activeWindowState())
        question.window = active->id();
    question.onConfirmed = std::move(quit);
    ask(std::move(question));
}

// Follows the same two passes as closePane and closeTab. Names are joined as found, so two panes
// running vim are listed as "vim, vim".
void AppModel::closeWindow(WindowState& window, bool confirmed) {
    if (!confirmed && settings_.confirmCloseRunning) {
        std::size_t busyCount = 0;
        std::string names;
        for (const PaneID& pane : window.allPanes()) {
            const TerminalSession* paneSession = session(pane);
            if (!paneSession || !paneSession->isBusy())
                continue;
            ++busyCount;
            if (const auto& name = paneSession->foregroundProcessName()) {
                names += names.empty() ? "" : ", ";
                names += *name;
            }
        }
        if (busyCount > 0) {
            Question question;
            question.title = "Close this window?";
            question.message = std::to_string(busyCount) + " session(s) are still running (" + names +
                               "). Closing the window ends them.";
            question.confirmButton = "Close Window";
            question.window = window.id();
            // The window may have gone another way while the alert was open.
            question.onConfirmed = [model = QPointer<AppModel>(this), windowID = window.id()] {
                if (WindowState* current = model ? model->windowWithID(windowID) : nullptr)
                    model->closeWindow(*current, true);
            };
            ask(std::move(question));
            return;
        }
    }
    for (const PaneID& pane : window.allPanes())
        discardSession(pane);
    // Sessions are discarded first, while the window can still list its panes.
    removeWindow(window);
}

void AppModel::removeWindow(WindowState& window) {
    // Copied, because the signal and the assistants entry need the id after the window has left
    // the list.
    const WindowID id = window.id();
    // Holds the number of entries erased: 1 for a window from the list, 0 for one that was never
    // in it, such as the quick terminal's.
    const auto kept = std::erase(windows_, &window);
    emit windowsChanged();
    emit windowRemoved(id);
    assistants_.erase(id);
    // A confirmation still waiting in the window is answered now: cancelled.
    if (window.sheet())
        window.setSheet(std::nullopt);
    if (auto controller = window.takeController()) {
        // Set before close, so the controller does not put the closing question again for a window
        // whose removal is already decided.
        controller->setClosingWithoutPrompt(true);
        controller->close();
        (new RetiredController(std::move(controller), this))->deleteLater();
    }
    // Just windows taken from the list are deleted here, and later rather than now, as the caller
    // may still be using the reference.
    if (kept > 0)
        window.deleteLater();
    scheduleAutosave();
}

// The flag is raised before any session is ended, so code that reacts to a session's end can tell
// quitting from an ordinary exit. The timer's chain is stopped first as well, which keeps a
// pending tick from sampling sessions that are ending.
void AppModel::terminateAllSessions() {
    isTerminating_ = true;
    timerRunning_ = false;
    ++timerGeneration_;
    for (const auto& [pane, running] : sessions_)
        running->terminate();
}

} // namespace ravlen
