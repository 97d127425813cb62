/*
 * Builds the application model with its windows, passes outside events to it and ends the process
 * in order. Launching assembles the environment, creates the model, opens the first windows and
 * only then starts watching for the last one to close. Until then the model is null: folders wait
 * in a list, and most requests return early. Both ways of quitting meet in one shutdown, whose
 * flag stops later requests while the event loop still turns. Work that is deferred checks again,
 * when it runs, that the model or the delegate still exists.
 */
#include "App/AppDelegate.h"

#include "App/LiveConfirm.h"
#include "App/ProcessSweep.h"
#include "App/SingleInstance.h"
#include "AppCore/AppModel.h"
#include "Panels/PanelFactory.h"
#include "TerminalCore/Scheduler.h"
#include "Views/Export/ExportFileDialog.h"
#include "Views/Kit/ApplicationAppearance.h"
#include "Views/Menus/MenuButton.h"
#include "Views/Menus/WindowActions.h"
#include "Views/Quick/QuickTerminalController.h"
#include "Views/Window/RavWindow.h"
#include "Views/Workspace/WorkspaceWindowController.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <filesystem>

namespace ravlen {

namespace {

// The top-level widget of a workspace window; none for the quick terminal or a window not built.
QWidget* workspaceWidget(const WindowState& window) {
    // The cast gives null for a missing controller as well as for one of another kind, so callers
    // need a single null check.
    auto* workspace = dynamic_cast<WorkspaceWindowController*>(window.controller());
    return workspace ? workspace->window() : nullptr;
}

// The widget an alert of a window is modal to: the workspace window's own, else the active one.
QWidget* alertParent(AppModel* model, const std::optional<WindowID>& window) {
    // Without a model, a window ID or a matching window, the state is null and the active window
    // serves instead.
    const WindowState* state = model && window ? model->windows().windowWithID(*window) : nullptr;
    if (QWidget* widget = state ? workspaceWidget(*state) : nullptr)
        return widget;
    return QApplication::activeWindow();
}

bool isDirectory(const std::string& path) {
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // directory.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

AppDelegate::AppDelegate(LaunchOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
    // Read from the member, because the parameter has been moved from. The folders wait here until
    // launch has a model to open them with.
    pendingFolders_ = options_.folders;
}

AppDelegate::~AppDelegate() {
    // The model is destroyed after this body has run, so it must first let go of the shell, which
    // is this object.
    if (model_)
        model_->setShell(nullptr);
}

void AppDelegate::launch() {
    if (model_)
        return;
    PanelFactory::install();
    const StoreLocations locations =
        options_.dataDir ? StoreLocations(*options_.dataDir) : StoreLocations::standard();
    AppEnvironment environment = AppEnvironment::live(locations);
    // The model does not exist yet, so the lambda captures the delegate and looks the model up
    // when a question is asked.
    environment.ask = [this](Question question) {
        QWidget* parent = alertParent(model_.get(), question.window);
        LiveConfirm::ask(std::move(question), parent);
    };
    environment.exportDestinations = std::make_shared<ExportFileDialog>();
    const WindowControllerFactory base = workspaceWindowFactory();
    // Wraps the standard factory: the window is built first, and a workspace window then gets its
    // menus. Other controllers pass through unchanged. The base factory is captured by value
    // because the local one ends with launch.
    environment.windowFactory = [this, base](WindowState& state, AppModel& model, const Rect& frame) {
        std::unique_ptr<WindowController> controller = base(state, model, frame);
        if (auto* workspace = dynamic_cast<WorkspaceWindowController*>(controller.get())) {
            MenuCommands commands;
            commands.showAbout = [this] { showAbout(); };
            commands.quit = [this] { requestQuit(); };
            commands.minimiseAll = [this] { minimiseAll(); };
            commands.raiseAll = [this] { raiseAll(); };
            commands.newWindowOnScreen = [this](std::uint32_t display) {
                if (model_)
                    model_->windows().openWindow(std::nullopt, std::nullopt, display);
            };
            commands.moveWindowToScreen = [this](std::uint32_t display) {
                if (!model_)
                    return;
                if (WindowState* active = model_->windows().activeWindowState())
                    model_->windows().moveWindow(*active, display);
            };
            // Held as QPointers, so the entry of a destroyed window turns null by itself and is
            // swept out in rebuildMenu.
            windowActions_.emplace_back(installWindowMenus(*workspace, state, model, std::move(commands)));
        }
        return controller;
    };

    // The order matters: the environment is moved in complete, and the quick terminal takes a
    // reference to the finished model.
    model_ = std::make_unique<AppModel>(std::move(environment));
    model_->setShell(this);
    model_->setQuickTerminal(std::make_unique<QuickTerminalController>(*model_));
    model_->refreshSystemAppearance();
    new ApplicationAppearance(model_->state(), model_.get());

    // The desktop's appearance: the portal's setting changes and Qt's palette changes.
    if (const auto& probe = model_->environment().appearance) {
        connect(probe.get(), &AppearanceProbe::changed, this, [this] {
            if (model_)
                model_->refreshSystemAppearance();
        });
        // Comes after the connection, so a change signalled during this first refresh is heard.
        probe->refresh();
    }
    qApp->installEventFilter(this);
    watchDisplays();
    if (model_->environment().notifier)
        model_->environment().notifier->refreshAuthorization();

    // The first windows.
    if (!pendingFolders_.empty()) {
        // The list is emptied before the call. As the model now exists, openFolders opens windows
        // instead of queueing the paths again.
        const auto folders = std::exchange(pendingFolders_, {});
        openFolders(folders);
    }
    // Reached with no window when no folders were given or none of them was a directory. The last
    // session comes first, then the preset.
    if (model_->windows().list().empty()) {
        const AppSettings& settings = model_->state().settings();
        // A fresh start, the setting turned off or private mode each keep the last session from
        // being loaded.
        const auto lastSession =
            (!options_.fresh && settings.restoreWorkspaceOnLaunch && !settings.privateMode)
                ? model_->state().loadLastSession()
                : std::nullopt;
        const auto preset = options_.preset ? caseFromText<WorkspacePreset>(*options_.preset) : std::nullopt;
        if (lastSession) {
            model_->windows().openWorkspace(*lastSession, true);
            if (WindowState* key = model_->windows().keyWindowState())
                key->setBanner(Banner::make(
                    Banner::Style::info,
                    "Layout restored. Sessions were started fresh — earlier processes are not resumed."));
        } else if (preset) {
            model_->windows().openPreset(*preset, {}, {}, nullptr);
        }
        // Checked again, because there may have been neither a session nor a preset, or opening
        // one may have produced no window.
        if (model_->windows().list().empty())
            model_->windows().openWindow();
    }

    if (QuickTerminal* quick = model_->quickTerminal())
        quick->updateHotKey();
    model_->panes().startTimer();
    // Connected once the first windows are open, so an empty list during launch is not taken for
    // the last window closing.
    connect(&model_->windows(), &AppWindows::windowsChanged, this, &AppDelegate::windowsChanged);
    performLaunchActions();
    activate();
}

void AppDelegate::performLaunchActions() {
    if (!options_.perform)
        return;
    // The steps run later and may outlive the model, so they hold a guarded pointer.
    QPointer<AppModel> model(model_.get());
    for (const LaunchStep& step : launchSteps(*options_.perform)) {
        const auto action = caseFromText<AppAction>(step.action);
        // Each delay counts from this loop, not from the step before: delays of 100 and 300 come
        // due about 200 ms apart. A step whose action name is unknown does nothing.
        model_->scheduler().schedule(std::chrono::milliseconds(step.delayMilliseconds), model_.get(),
                                     [model, action] {
                                         if (model && action)
                                             model->perform(*action);
                                     });
    }
}

void AppDelegate::watchDisplays() {
    const auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &AppDelegate::scheduleScreenChange);
        connect(screen, &QScreen::availableGeometryChanged, this, &AppDelegate::scheduleScreenChange);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    // Screens plugged in later need the same two connections. The helper is captured by value,
    // since it is a local that ends with this method.
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        scheduleScreenChange();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &AppDelegate::scheduleScreenChange);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &AppDelegate::scheduleScreenChange);
}

void AppDelegate::scheduleScreenChange() {
    // Qt reports one display change as several signals; the model hears of it once.
    if (screenChangePending_)
        return;
    screenChangePending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the model is told, so a signal arriving during the handling schedules
        // another round.
        screenChangePending_ = false;
        if (model_)
            model_->windows().handleScreenChange();
    });
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application object sees the events of every object in the main thread;
    // comparing with qApp picks out the application's own. The event is passed on, not consumed.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && model_)
        model_->refreshSystemAppearance();
    return QObject::eventFilter(watched, event);
}

void AppDelegate::openFolder(const std::string& path) {
    if (!model_)
        return;
    PaneDescriptor pane;
    pane.id = PaneID::random();
    pane.kind = SessionKind::localShell();
    pane.workingDirectory = path;
    model_->windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
}

void AppDelegate::answerHandOvers(SingleInstance& instance) {
    // Quitting waits for the programs to end with the event loop turning: a request the queue reaches
    // then opens nothing, since a window opened after the sweep would leave its programs running.
    const auto unlessQuitting = [this](auto act) {
        // The flag is read when a request arrives, not when the handlers are set. The generic
        // parameters let one wrapper serve handlers with and without a path.
        return [this, act](const auto&... arguments) {
            if (!quitting_)
                act(arguments...);
        };
    };
    instance.onActivate = unlessQuitting([this] { reopen(); });
    instance.onNewWindow = unlessQuitting([this] { newWindow(); });
    instance.onOpenFolder = unlessQuitting([this](const std::string& path) { openFolders({path}); });
    instance.onOpenFolderService =
        unlessQuitting([this](const std::string& path) { openFolderService({path}); });
}

void AppDelegate::openFolders(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code error;
        // A relative path is resolved against the current directory and then tidied, so
        // "/a/b/../c" becomes "/a/c". A queued path is therefore independent of later directory
        // changes.
        const std::string absolute = std::filesystem::absolute(path, error).lexically_normal().string();
        if (error || !isDirectory(absolute))
            continue;
        if (model_)
            openFolder(absolute);
        else
            pendingFolders_.push_back(absolute);
    }
    activate();
}

void AppDelegate::openFolderService(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::filesystem::path given(path);
        // For "/srv/a.txt" the window opens in "/srv".
        openFolder(isDirectory(path) ? given.string() : given.parent_path().string());
    }
    activate();
}

void AppDelegate::reopen() {
    if (model_ && model_->windows().list().empty())
        model_->windows().openWindow();
    activate();
}

void AppDelegate::newWindow() {
    if (model_)
        model_->perform(AppAction::newWindow);
    activate();
}

void AppDelegate::activate() {
    if (!model_)
        return;
    // A launch after "Minimize All Windows" must show something: under a window manager without a
    // task bar, minimised windows cannot be found any other way.
    for (WindowState* window : model_->windows().list()) {
        // Clears just the minimised bit, so a window that was maximised or full screen returns
        // that way.
        if (QWidget* widget = workspaceWidget(*window); widget && widget->isMinimized())
            widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
    }
    // The most recently active window comes to the front.
    WindowState* window = model_->windows().keyWindowState();
    if (QWidget* widget = window ? workspaceWidget(*window) : nullptr) {
        widget->raise();
        widget->activateWindow();
    }
}

void AppDelegate::windowsChanged() {
    // The process ends with its last window, unless the quick terminal's hot key keeps it for the
    // next press.
    if (!model_ || quitting_ || !model_->windows().list().empty())
        return;
    if (model_->quickTerminal() && model_->state().settings().quickTerminalEnabled)
        return;
    // Deferred to the next turn of the event loop, so the quit does not run inside the change
    // signal. The list is checked again because a window may have opened in between.
    QTimer::singleShot(0, this, [this] {
        if (model_ && model_->windows().list().empty())
            quitNow();
    });
}

void AppDelegate::requestQuit() {
    if (!model_) {
        QApplication::exit(0);
        return;
    }
    if (quitting_)
        return;
    // The answer can come after the delegate is gone, hence the guarded pointer.
    model_->confirmQuit([delegate = QPointer<AppDelegate>(this)] {
        if (delegate)
            delegate->shutDown();
    });
}

void AppDelegate::quitNow() {
    if (!model_) {
        QApplication::exit(0);
        return;
    }
    // An alert still open is cancelled, so nothing it guards runs after the quit.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    shutDown();
}

// Callers have checked that the model exists. The order is: save the layout, note the processes,
// end the sessions, wait for their programs, then leave the event loop.
void AppDelegate::shutDown() {
    if (quitting_)
        return;
    // Set before anything else, because the waiting below processes events and one of them could
    // ask to quit again.
    quitting_ = true;
    model_->windows().saveLastSession();

    // Both lists are taken before the sessions are ended, since a session may have no pid to
    // report afterwards. One without a pid now is passed over.
    std::vector<pid_t> leaders;
    for (const auto& [pane, session] : model_->panes().sessions()) {
        if (const auto pid = session->pid())
            leaders.push_back(*pid);
    }
    const std::vector<pid_t> programs = ProcessSweep::members(leaders);
    model_->terminateAllSessions();
    if (QuickTerminal* quick = model_->quickTerminal())
        quick->unregisterHotKey();

    // Quitting ends the programs, as its question says: those that ignore the hang-up are killed
    // once the grace is over.
    ProcessSweep::endAfterGrace(leaders, programs, [] {
        // Events other than user input are handled for up to 20 ms, so clicks and keys start
        // nothing during the wait. The call returns at once when nothing is pending, and the sleep
        // then keeps the wait from spinning.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        QThread::msleep(20);
    });
    QApplication::exit(0);
}

void AppDelegate::rebuildMenu() {
    // Entries of closed windows go first, because the loop below dereferences what is left without
    // checking.
    std::erase_if(windowActions_, [](const QPointer<WindowActions>& actions) { return actions.isNull(); });
    for (const auto& actions : windowActions_)
        actions->refreshShortcuts();
}

void AppDelegate::minimiseAll() {
    if (!model_)
        return;
    for (WindowState* window : model_->windows().list()) {
        if (QWidget* widget = workspaceWidget(*window))
            widget->showMinimized();
    }
}

void AppDelegate::raiseAll() {
    if (!model_)
        return;
    for (WindowState* window : model_->windows().list()) {
        if (QWidget* widget = workspaceWidget(*window))
            widget->raise();
    }
    // Runs last, so the most recently active window ends up in front of the others; it also brings
    // back the minimised ones.
    activate();
}

} // namespace ravlen
