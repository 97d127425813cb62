// Opening, finding and closing workspace windows.

#include "AppCore/AppWindows.h"

#include "AppCore/AppState.h"
#include "AppCore/QuickTerminal.h"
#include "TerminalCore/TerminalSession.h"
#include "WindowManager/PlacementEngine.h"

#include <QPointer>

#include <set>

namespace ravlen {

namespace {

// Keeps a closed window's controller alive until the turn that closed it has finished: the close
// may come from inside one of the window's own event handlers.
class RetiredController final : public QObject {
public:
    // Takes over the controller. As a child of the parent it is also destroyed with it, should
    // that happen before the deferred deletion runs.
    RetiredController(std::unique_ptr<WindowController> controller, QObject* parent)
        : QObject(parent), controller_(std::move(controller)) {}

private:
    std::unique_ptr<WindowController> controller_;
};

// Where a window opens without a display to place it on.
constexpr Rect frameWithoutDisplays{100, 100, 1000, 640};

} // namespace

AppWindows::AppWindows(AppState& state, const AppEnvironment& environment, Scheduler& scheduler,
                       Lookups lookups, QObject* parent)
    : QObject(parent), state_(state), environment_(environment), scheduler_(scheduler),
      lookups_(std::move(lookups)) {
    // The first handleScreenChange without a previous list compares against this one.
    if (environment_.screens)
        lastKnownScreens_ = environment_.screens();
}

// Builds the window in a fixed order: state, sessions, frame, controller, list, screen. Only tabs
// left out altogether bring a default shell; an empty list is taken as it is.
WindowState* AppWindows::openWindow(std::optional<std::vector<TabModel>> tabs,
                                    std::optional<TabID> selectedTab, std::optional<std::uint32_t> screen,
                                    std::optional<Placement> placement, WindowID id, bool fullScreen) {
    if (!tabs) {
        const WindowState* key = keyWindowState();
        const auto inherit = key ? key->focusedPane() : std::nullopt;
        tabs = std::vector<TabModel>{TabModel::single(newPaneDescriptor(SessionKind::localShell(), inherit))};
    }
    auto* window = new WindowState(id, std::move(*tabs), selectedTab, state_.settings().showSidebar, this);
    // Extracting also removes the entry, so a banner is used for one window. It is set before the
    // controller is made, so the first layout has it.
    if (auto banner = bannersAtOpening_.extract(id))
        window->setBanner(std::move(banner.mapped()));
    for (const TabModel& tab : window->tabs()) {
        for (const PaneDescriptor& pane : tab.panes)
            lookups_.ensureSession(pane);
    }

    const auto screens = currentScreens();
    const auto screenWithID = [&](std::optional<std::uint32_t> id) -> std::optional<ScreenDescriptor> {
        for (const ScreenDescriptor& candidate : screens) {
            if (id && candidate.id == *id)
                return candidate;
        }
        return std::nullopt;
    };
    Rect frame = frameWithoutDisplays;
    // With a placement, its display counts and the screen argument is ignored. An unknown or
    // absent identifier leads to the preferred display.
    std::optional<ScreenDescriptor> target = screenWithID(placement ? placement->screenID : screen);
    if (!target)
        target = preferredScreen();
    if (placement) {
        frame = placement->frame;
    } else {
        if (target)
            frame = PlacementEngine::frameForNewWindow(*target, PlacementEngine::defaultWindowSize, cascade_);
        // Only windows without a placement advance the cascade, so reopening a workspace does not
        // shift where the next new window goes.
        ++cascade_;
    }
    // The new window is not in windows_ yet, so its own frame is not among those it has to avoid.
    if (target)
        frame = PlacementEngine::clearOf(frame, openWindowFrames(), target->visibleFrame);

    if (auto controller = lookups_.makeController(*window, frame))
        window->setController(std::move(controller));
    // Appended once the controller is set, so whoever hears windowsChanged finds the window
    // complete.
    appendWindow(window);
    // openWorkspaceInSteps sets this flag and calls putOnScreen itself on a later turn.
    if (!leavesWindowsOffScreen_)
        putOnScreen(*window, fullScreen);
    scheduleAutosave();
    return window;
}

// Shows the window, then gives its current pane the focus, which happens even where the
// environment shows no windows. Full screen is a toggle, so a second call asking for it would undo
// the first.
void AppWindows::putOnScreen(WindowState& window, bool fullScreen) {
    if (environment_.showsWindows) {
        if (WindowController* controller = window.controller()) {
            controller->show();
            if (fullScreen)
                controller->toggleFullScreen();
        }
    }
    lookups_.focusCurrentPane(window);
}

std::vector<Rect> AppWindows::openWindowFrames() const {
    std::vector<Rect> frames;
    for (const WindowState* window : windows_) {
        // The quick terminal is left out, so new windows may open over it.
        if (window->controller() && !window->isQuickTerminal())
            frames.push_back(window->controller()->frame());
    }
    return frames;
}

void AppWindows::appendWindow(WindowState* window) {
    windows_.push_back(window);
    emit windowsChanged();
}

// Describes a new pane without starting its session. The startup directory is the default,
// replaced by that of the inherited pane when the setting is on and its shell is local and reports
// one.
PaneDescriptor AppWindows::newPaneDescriptor(const SessionKind& kind, std::optional<PaneID> inheritingFrom) {
    std::optional<std::string> directory = state_.settings().startupDirectory;
    if (state_.settings().newPaneInheritsDirectory && inheritingFrom) {
        TerminalSession* source = lookups_.session(*inheritingFrom);
        // A shell on another host reports a directory that means nothing here.
        if (source && !source->reportedRemoteHost()) {
            // Refreshed first, so that the directory read next is not an old one.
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

// Prefers the window with the keyboard, then the main one, then the one last added. The result is
// null only when windows_ is empty, so it does not prove that the window has the keyboard.
WindowState* AppWindows::keyWindowState() const {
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

WindowState* AppWindows::activeWindowState() const {
    // The application is active exactly when one of its windows has the keyboard.
    const bool hasKeyWindow = environment_.isAppActive && environment_.isAppActive();
    if (hasKeyWindow) {
        for (WindowState* window : windows_) {
            if (window->controller() && window->controller()->isKey())
                return window;
        }
        // No window in the list has the keyboard although the application is active, so a visible
        // quick terminal is taken to have it.
        const QuickTerminal* quick = lookups_.quickTerminal();
        if (quick && quick->state() && quick->window() && quick->isVisible())
            return quick->state();
    }
    return keyWindowState();
}

// Searches the list first, then the quick terminal, whose state is held apart from it.
WindowState* AppWindows::windowContaining(const PaneID& pane) const {
    for (WindowState* window : windows_) {
        if (window->tabIndex(pane))
            return window;
    }
    if (const QuickTerminal* quickTerminal = lookups_.quickTerminal()) {
        WindowState* quick = quickTerminal->state();
        if (quick && quick->tabIndex(pane))
            return quick;
    }
    return nullptr;
}

// Delayed calls keep an identifier and look the window up again here, since it may have closed
// meanwhile; null tells them so.
WindowState* AppWindows::windowWithID(const WindowID& id) const {
    for (WindowState* window : windows_) {
        if (window->id() == id)
            return window;
    }
    if (const QuickTerminal* quickTerminal = lookups_.quickTerminal()) {
        WindowState* quick = quickTerminal->state();
        if (quick && quick->id() == id)
            return quick;
    }
    return nullptr;
}

// The quick terminal's state may carry no controller of its own, so it is matched by address and
// its window returned.
WindowController* AppWindows::controllerFor(const WindowState& window) const {
    if (window.controller())
        return window.controller();
    const QuickTerminal* quick = lookups_.quickTerminal();
    if (quick && quick->state() == &window)
        return quick->window();
    return nullptr;
}

// Closes the window together with its sessions. When busy ones need a question first, this call
// returns with nothing closed, and the confirmed answer calls it again with confirmed set, which
// skips the check.
void AppWindows::closeWindow(WindowState& window, bool confirmed) {
    if (!confirmed && state_.settings().confirmCloseRunning) {
        std::size_t busyCount = 0;
        std::string names;
        for (const PaneID& pane : window.allPanes()) {
            const TerminalSession* paneSession = lookups_.session(pane);
            if (!paneSession || !paneSession->isBusy())
                continue;
            // A busy session without a known process name still counts: two busy ones, one of them
            // vim, give 2 and the list "vim".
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
            question.onConfirmed = [self = QPointer<AppWindows>(this), windowID = window.id()] {
                if (WindowState* current = self ? self->windowWithID(windowID) : nullptr)
                    self->closeWindow(*current, true);
            };
            lookups_.ask(std::move(question));
            return;
        }
    }
    // Sessions are ended here and not in removeWindow, because mergeWindow also removes a window
    // while its panes live on in another.
    for (const PaneID& pane : window.allPanes())
        lookups_.discardSession(pane);
    removeWindow(window);
}

// Takes the window out of the list and lets its controller go, leaving sessions alone. Both
// signals go out after the list has changed but while the window object still exists.
void AppWindows::removeWindow(WindowState& window) {
    const WindowID id = window.id();
    // Zero when the window was not in the list; such a window is not deleted below.
    const auto kept = std::erase(windows_, &window);
    emit windowsChanged();
    emit windowRemoved(id);
    // A confirmation still waiting in the window is answered now: cancelled.
    if (window.sheet())
        window.setSheet(std::nullopt);
    if (auto controller = window.takeController()) {
        // Set before close(), which would otherwise run without it.
        controller->setClosingWithoutPrompt(true);
        controller->close();
        (new RetiredController(std::move(controller), this))->deleteLater();
    }
    // Deleted on a later turn, because callers such as removeTab and mergeWindow still hold a
    // reference to it.
    if (kept > 0)
        window.deleteLater();
    scheduleAutosave();
}

// The pointer reaches into the window's own tabs, so use it at once and do not keep it across a
// change to them. Null when no window holds the pane.
const PaneDescriptor* AppWindows::descriptor(const PaneID& pane) const {
    const WindowState* window = windowContaining(pane);
    if (!window)
        return nullptr;
    const auto index = window->tabIndex(pane);
    return index ? window->tabs()[*index].descriptor(pane) : nullptr;
}

} // namespace ravlen
