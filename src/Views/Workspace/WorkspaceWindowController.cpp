/*
 * Connects one workspace window to the application model. The constructor builds the RavWindow and
 * its views and routes the window's events to the model: focus changes, activation, and moves and
 * resizes that schedule an autosave. In the other direction the model reads and sets frame, title,
 * appearance and focus through the controller. A close request is refused at first and passed to
 * the model, which closes the window later. The window can be gone before the controller, so the
 * methods reached from outside check window_ first.
 */
#include "Views/Workspace/WorkspaceWindowController.h"

#include "AppCore/AppModel.h"
#include "AppCore/ScreenSpace.h"
#include "Views/Palette/CommandPaletteView.h"
#include "Views/Panes/PaneCanvasView.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Root/WindowRootView.h"
#include "Views/Search/SearchBarView.h"
#include "Views/Sheets/SheetHost.h"
#include "Views/Sidebar/SidebarView.h"
#include "Views/StatusBar/StatusBarView.h"
#include "Views/Window/CompositorProbe.h"
#include "Views/Window/FirstExposure.h"
#include "Views/Window/RavWindow.h"
#include "Views/Window/WindowButtons.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace ravlen {

namespace {

// The last workspace window that was active: the "main" window while another application has focus.
QPointer<RavWindow>& lastActiveWindow() {
    // Shared by all controllers. The QPointer empties itself when the window is deleted, so no
    // stale window counts as main.
    static QPointer<RavWindow> window;
    return window;
}

// Whether the keyboard came to `now` by the user's doing (a click, a key) or by the application's
// own call. Qt also hands it on by itself, which chooses nothing: to the next control of the chain
// when the one that had it is hidden or disabled (a button that goes once clicked, a panel rebuilt),
// and to a control of its choice when the window is activated.
bool keyboardChosen(QWidget* previous, QWidget* now) {
    // Activating the window gives a terminal the focus back without the user having picked that
    // pane.
    if (auto* terminal = qobject_cast<RavTerminalView*>(now);
        terminal && terminal->focusReason() == Qt::ActiveWindowFocusReason) {
        return false;
    }
    // Only a widget of the same window counts as having gone away: focus that comes from another
    // window is a choice, even if the widget there is now hidden.
    const bool previousWentAway = previous != nullptr && previous->window() == now->window() &&
                                  (!previous->isVisible() || !previous->isEnabled());
    return !previousWentAway;
}

} // namespace

WorkspaceWindowController::WorkspaceWindowController(WindowState& state, AppModel& model,
                                                     const Rect& initialFrame)
    : state_(state), model_(model) {
    window_ = new RavWindow(&model.scheduler());
    window_->allowsOffscreenFrames = !model.environment().showsWindows;
    // A window is translucent only where a compositor will blend it; that is known when it is made.
    canBeTranslucent_ = CompositorProbe::compositorRunning();
    if (canBeTranslucent_) {
        // Qt needs this attribute before the native window is created, so it is set ahead of the
        // first show.
        window_->setAttribute(Qt::WA_TranslucentBackground);
    }
    window_->setGeometry(ScreenSpace::toQt(initialFrame, ScreenSpace::primaryGeometry()));
    // Seeded by hand, as the handlers that keep it current are connected further down.
    lastNormalFrame_ = initialFrame;

    RavWindow* window = window_;
    window_->onFirstResponderChange = [this, window](QWidget* previous, QWidget* widget) {
        // Once window_ no longer refers to this window, its focus changes aren't passed on to the
        // model.
        if (window_ == window) {
            model_.viewDidBecomeFirstResponder(widget, state_, keyboardChosen(previous, widget));
        }
    };
    window_->shouldClose = [this] { return windowShouldClose(); };
    QObject::connect(window_, &RavWindow::moved, window_, [this] {
        // A maximised or full-screen geometry is not recorded, so the last normal frame remains
        // available.
        if (!isFullScreen() && !window_->isMaximized()) {
            lastNormalFrame_ = frame();
        }
        model_.windows().scheduleAutosave();
    });
    QObject::connect(window_, &RavWindow::screenChanged, window_,
                     [this] { model_.windows().scheduleAutosave(); });
    QObject::connect(window_, &RavWindow::resized, window_, [this] {
        if (!isFullScreen() && !window_->isMaximized()) {
            lastNormalFrame_ = frame();
        }
        measureTitleBar();
        model_.windows().scheduleAutosave();
    });
    // The window is noted as main before the focus call, so isMain() already holds for this window
    // when the model runs.
    QObject::connect(window_, &RavWindow::activated, window_, [this] {
        lastActiveWindow() = window_;
        model_.focusCurrentPane(state_);
    });
    QObject::connect(window_, &RavWindow::windowStateChangedFrom, window_,
                     [this](Qt::WindowStates previous) { windowStateChanged(previous); });

    rootView_ = new WindowRootView(state, model, window_);
    rootView_->setStatusBar(new StatusBarView(state, model));
    rootView_->setSearchBar(new SearchBarView(state, model));
    window_->setContent(rootView_);
    rootView_->setCanvas(new PaneCanvasView(state, model));
    rootView_->setSheetHost(new SheetHost(state, model));
    rootView_->setCommandPalette(new CommandPaletteView(state, model));
    rootView_->setSidebar(new SidebarView(state, model));
    // Set again now that the views are in, so construction ends with the requested frame.
    window_->setGeometry(ScreenSpace::toQt(initialFrame, ScreenSpace::primaryGeometry()));
    applyAppearance();
    updateTitle();
}

WorkspaceWindowController::~WorkspaceWindowController() {
    if (window_) {
        // Both callbacks capture this controller, and deleting the window can still move focus;
        // they are cleared so that neither runs during the teardown. The signal connections have
        // the window as their context and end with it.
        window_->shouldClose = nullptr;
        window_->onFirstResponderChange = nullptr;
        delete window_.data();
    }
}

void WorkspaceWindowController::show() {
    if (!window_) {
        return;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WorkspaceWindowController::whenOnScreen(std::function<void()> call) {
    // A window the platform never draws (minimised at once, on a hidden desktop) waits no longer.
    constexpr std::chrono::milliseconds longestWait{500};
    // A window that isn't visible has no exposure to wait for, so the call runs at once, before
    // this method returns.
    QWindow* handle = window_ && window_->isVisible() ? window_->windowHandle() : nullptr;
    if (handle == nullptr) {
        call();
        return;
    }
    FirstExposure::whenExposed(*handle, longestWait, std::move(call));
}

void WorkspaceWindowController::close() {
    if (window_) {
        window_->close();
    }
}

void WorkspaceWindowController::closeWithoutPrompt() {
    // Must come before close(), which asks windowShouldClose() before it returns.
    setClosingWithoutPrompt(true);
    close();
}

// Without the closing flag every request gets false, whether it comes from the button or the
// window manager. The window then stays open until the model decides from the event loop.
bool WorkspaceWindowController::windowShouldClose() {
    if (closingWithoutPrompt()) {
        return true;
    }
    // The model may ask the user and then remove this window, which deletes this controller: never
    // from inside the window's own close event.
    AppModel* model = &model_;
    // The state may be gone by the time the timer fires, so the closure carries its id and looks
    // the window up again. The model is the timer's context, so nothing runs if the model is
    // destroyed first.
    const WindowID id = state_.id();
    QTimer::singleShot(0, model, [model, id] {
        if (WindowState* window = model->windows().windowWithID(id);
            window != nullptr && !window->isQuickTerminal()) {
            model->windows().closeWindow(*window, false);
        }
    });
    return false;
}

bool WorkspaceWindowController::isKey() const {
    return window_ && window_->isActiveWindow();
}

// An active window is main as well. When none is active, the last one that was stays main, so at
// most one workspace window holds the role then.
bool WorkspaceWindowController::isMain() const {
    return isKey() || (window_ && lastActiveWindow() == window_);
}

Rect WorkspaceWindowController::frame() const {
    if (!window_) {
        return {};
    }
    return ScreenSpace::fromQt(window_->geometry(), ScreenSpace::primaryGeometry());
}

void WorkspaceWindowController::setFrame(const Rect& frame, bool) {
    if (window_) {
        window_->setGeometry(ScreenSpace::toQt(frame, ScreenSpace::primaryGeometry()));
    }
}

bool WorkspaceWindowController::isFullScreen() const {
    return window_ && window_->isFullScreen();
}

void WorkspaceWindowController::toggleFullScreen() {
    if (!window_) {
        return;
    }
    if (window_->isFullScreen()) {
        window_->showNormal();
    } else {
        // Stored before the switch: windowStateChanged() fills this only when it is empty, and so
        // keeps the value set here.
        frameBeforeFullScreen_ = lastNormalFrame_;
        window_->showFullScreen();
    }
}

// Acts only on entering or leaving full screen, found by comparing the old state with the present
// one. Maximising and minimising match neither branch.
void WorkspaceWindowController::windowStateChanged(Qt::WindowStates previous) {
    const bool wasFullScreen = previous & Qt::WindowFullScreen;
    const bool fullScreen = window_->isFullScreen();
    if (fullScreen && !wasFullScreen) {
        // A window manager may have put it there; the frame before is the last normal one.
        if (!frameBeforeFullScreen_) {
            frameBeforeFullScreen_ = lastNormalFrame_;
        }
        state_.setIsFullScreen(true);
        // Hidden at once, without a fade. trafficLightsVisible_ is left alone, so it still tells
        // whether the buttons return afterwards.
        window_->buttons()->hide();
    } else if (!fullScreen && wasFullScreen) {
        frameBeforeFullScreen_.reset();
        state_.setIsFullScreen(false);
        // Also applies a change of visibility that setTrafficLights() only recorded during full
        // screen. The title bar is measured next, as measureTitleBar() does nothing while full
        // screen lasts.
        window_->buttons()->fade(trafficLightsVisible_);
        measureTitleBar();
        model_.windows().scheduleAutosave();
    }
}

bool WorkspaceWindowController::isOpaque() const {
    // With a compositor, an opacity of 0.9 gives false and 1.0 gives true; without one the setting
    // has no say.
    return !canBeTranslucent_ || model_.state().settings().backgroundOpacity >= 1.0;
}

void WorkspaceWindowController::applyAppearance() {
    if (!window_) {
        return;
    }
    const TerminalTheme theme = model_.state().theme();
    QPalette colours = window_->palette();
    const QColor background = QColor::fromRgb(theme.chromeBackground().red, theme.chromeBackground().green,
                                              theme.chromeBackground().blue);
    const QColor text = QColor::fromRgb(theme.foreground.red, theme.foreground.green, theme.foreground.blue);
    // The three background roles share one colour and the three text roles another, so standard Qt
    // widgets that inherit the palette match the terminal theme.
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::Base, background);
    colours.setColor(QPalette::Button, background);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::Text, text);
    colours.setColor(QPalette::ButtonText, text);
    window_->setPalette(colours);
    window_->buttons()->setThemePalette(WindowColours{theme, model_.accent(state_.focusedPane())});
    window_->buttons()->setChrome(ChromeContext{model_.state().motion(), true});
    rootView_->setWindowTranslucent(canBeTranslucent_);
    // Density changes only the chrome's own sizes: the window keeps its frame.
    measureTitleBar();
}

// Passes the root view's title row height to the window, which centres the buttons in it, and
// stores in the state how much width the buttons take up.
void WorkspaceWindowController::measureTitleBar() {
    if (!window_ || window_->isFullScreen()) {
        return;
    }
    window_->setTitleRowHeight(rootView_->titleRowHeight());
    const double inset = buttonInsetMargin + window_->buttons()->sizeHint().width();
    // Insets of 40 or less aren't stored, nor are changes of half a point or less. With 90 stored,
    // 90.3 is dropped and 91 is written, so repeated measuring during a resize doesn't keep
    // changing the state.
    if (inset > 40 && std::abs(inset - state_.trafficLightInset()) > 0.5) {
        state_.setTrafficLightInset(inset);
    }
}

void WorkspaceWindowController::updateTitle() {
    const TabModel* tab = state_.selectedTab();
    const QString title =
        tab != nullptr ? QString::fromStdString(model_.tabTitle(*tab)) : QStringLiteral("Ravlen");
    if (window_ && window_->windowTitle() != title) {
        window_->setWindowTitle(title);
    }
    // Runs even when the title is unchanged, because the title bar can come or go without a new
    // title.
    setTrafficLights(state_.showsTitleBar());
}

void WorkspaceWindowController::setTrafficLights(bool visible) {
    if (visible == trafficLightsVisible_ || !window_) {
        return;
    }
    trafficLightsVisible_ = visible;
    // The fade follows the motion setting as it is now.
    window_->buttons()->setChrome(ChromeContext{model_.state().motion(), true});
    // In full screen the buttons stay hidden and the wish is only recorded; windowStateChanged()
    // carries it out on the way back.
    if (window_->isFullScreen()) {
        return;
    }
    window_->buttons()->fade(visible);
}

QObject* WorkspaceWindowController::firstResponder() const {
    // For a top-level window Qt returns the child that has the focus or would get it on
    // activation, so this can give a widget while the window is inactive.
    return window_ ? window_->focusWidget() : nullptr;
}

QWidget* WorkspaceWindowController::paneView(const PaneID& pane) const {
    const TerminalSession* session = model_.panes().session(pane);
    QWidget* view = session ? RavTerminalView::attachedTo(*session) : nullptr;
    // A session's view may sit in another window, so it counts only when its window is this one.
    // The result is null if the session, its view or this window is missing.
    return view != nullptr && window_ && view->window() == window_ ? view : nullptr;
}

bool WorkspaceWindowController::showsPane(const PaneID& pane) const {
    return paneView(pane) != nullptr;
}

void WorkspaceWindowController::focusPane(const PaneID& pane) {
    if (QWidget* view = paneView(pane)) {
        // This reason differs from the window activation that keyboardChosen() turns down, so a
        // focus move made here can count as chosen.
        view->setFocus(Qt::OtherFocusReason);
    }
}

std::optional<PaneID> WorkspaceWindowController::paneWithKeyboard() const {
    const QObject* focus = firstResponder();
    return focus != nullptr ? model_.panes().paneForView(focus) : std::nullopt;
}

bool WorkspaceWindowController::firstResponderEditsText() const {
    // inherits() compares class names up the chain, so subclasses of these editors count too, and
    // their headers aren't needed here.
    const QObject* focus = firstResponder();
    return focus != nullptr && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") ||
                                focus->inherits("QPlainTextEdit") || focus->inherits("QAbstractSpinBox"));
}

// Gives the model a way to create workspace windows knowing only the WindowController interface.
// The caller owns the controller, whose destructor deletes the window.
WindowControllerFactory workspaceWindowFactory() {
    return [](WindowState& state, AppModel& model, const Rect& frame) -> std::unique_ptr<WindowController> {
        auto controller = std::make_unique<WorkspaceWindowController>(state, model, frame);
        return controller;
    };
}

} // namespace ravlen
