#include "Views/Quick/QuickTerminalController.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "Views/Quick/KeyCodes.h"
#include "Views/Quick/QuickTerminalFrame.h"
#include "Views/Quick/X11HotKey.h"
#include "Views/Window/RavWindow.h"
#include "Views/Window/WindowButtons.h"
#include "Views/Workspace/WorkspaceWindowController.h"
#include "WindowManager/PlacementEngine.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ravlen {

namespace {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// On every desktop: the window manager reads _NET_WM_DESKTOP 0xFFFFFFFF when the window is mapped.
void showOnAllDesktops(QWidget& window) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        atom(connection, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(connection);
}

// Asks the window manager to activate the window as a response to the user's key press at `time`, so a
// manager that prevents focus stealing still gives it the keyboard.
void requestActivation(QWidget& window, std::uint32_t time) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 1; // from an application
    message.data.data32[1] = time;
    message.data.data32[2] = XCB_NONE;
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Who holds the keyboard in the X server now. Qt reports the application inactive when a focus
// hand-over between two of our windows takes longer than it waits for, which a busy window manager
// can; the server's own answer tells that apart from another client taking the keyboard.
enum class KeyboardHolder { ours, another, nobody };

KeyboardHolder keyboardHolder() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return KeyboardHolder::another;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    if (!reply)
        return KeyboardHolder::another;
    const xcb_window_t focus = reply->focus;
    if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == rootOf(connection))
        return KeyboardHolder::nobody;
    const QWindowList windows = qGuiApp->allWindows();
    const bool ours = std::any_of(windows.begin(), windows.end(), [focus](const QWindow* window) {
        return window->handle() != nullptr && window->winId() == focus;
    });
    return ours ? KeyboardHolder::ours : KeyboardHolder::another;
}

// How long a hand-over to nobody may last before the quick terminal takes it as the keyboard gone.
constexpr int handOverMilliseconds = 500;

} // namespace

QuickTerminalController::QuickTerminalController(AppModel& model) : model_(model) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &QuickTerminalController::applicationStateChanged);
}

QuickTerminalController::~QuickTerminalController() {
    unregisterHotKey();
    controller_.reset();
}

WindowController* QuickTerminalController::window() const {
    return controller_.get();
}

bool QuickTerminalController::isVisible() const {
    return controller_ && controller_->window() && controller_->window()->isVisible();
}

void QuickTerminalController::hide() {
    if (controller_ && controller_->window())
        controller_->window()->hide();
}

void QuickTerminalController::show() {
    const std::vector<ScreenDescriptor> screens =
        model_.environment().screens ? model_.environment().screens() : std::vector<ScreenDescriptor>{};
    const std::optional<ScreenPoint> pointer =
        model_.environment().pointer ? model_.environment().pointer() : std::nullopt;
    const std::optional<ScreenDescriptor> target = QuickTerminalFrame::targetScreen(screens, pointer);
    if (!target)
        return;
    if (!state_)
        build();
    if (!controller_ || !controller_->window())
        return;
    placeOn(target->visibleFrame);
    activate();
    model_.focusCurrentPane(*state_);
}

void QuickTerminalController::build() {
    const PaneDescriptor pane = model_.windows().newPaneDescriptor(SessionKind::localShell(), std::nullopt);
    model_.panes().ensureSession(pane);
    state_ = std::make_unique<WindowState>(WindowID::random(), std::vector<TabModel>{TabModel::single(pane)},
                                           std::nullopt, false);
    state_->setIsQuickTerminal(true);
    // The application's window factory adds the window's actions and shortcuts; the state stays
    // without a controller, so the model keeps it out of its windows.
    const WindowControllerFactory& factory = model_.environment().windowFactory;
    std::unique_ptr<WindowController> made =
        factory ? factory(*state_, model_, Rect{0, 0, 800, QuickTerminalFrame::minimumHeight}) : nullptr;
    auto* workspace = dynamic_cast<WorkspaceWindowController*>(made.get());
    if (workspace == nullptr) {
        state_.reset();
        return;
    }
    made.release();
    controller_.reset(workspace);
    RavWindow& window = *controller_->window();
    window.allowsOffscreenFrames = true;
    // A tool window stays out of the taskbar; on top of the others; hiding is ours.
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setAttribute(Qt::WA_QuitOnClose, false);
    window.buttons()->hide();
    window.winId();
    showOnAllDesktops(window);
    applyAppearance();
}

void QuickTerminalController::placeOn(const Rect& visibleFrame) {
    const Rect frame =
        QuickTerminalFrame::frame(visibleFrame, model_.state().settings().quickTerminalHeightFraction);
    controller_->setFrame(frame, false);
}

void QuickTerminalController::activate() {
    RavWindow& window = *controller_->window();
    window.show();
    window.buttons()->hide();
    window.raise();
    window.activateWindow();
    if (pressTime_ && x11Connection() != nullptr)
        requestActivation(window, *pressTime_);
    pressTime_.reset();
}

void QuickTerminalController::applicationStateChanged(Qt::ApplicationState state) {
    // Another application took the keyboard; moving between our own windows keeps it on screen.
    if (state == Qt::ApplicationActive || !isVisible())
        return;
    switch (keyboardHolder()) {
    case KeyboardHolder::another:
        hide();
        return;
    case KeyboardHolder::ours:
        return;
    case KeyboardHolder::nobody:
        QTimer::singleShot(handOverMilliseconds, this, [this] {
            if (qGuiApp->applicationState() != Qt::ApplicationActive && isVisible() &&
                keyboardHolder() != KeyboardHolder::ours)
                hide();
        });
        return;
    }
}

void QuickTerminalController::toggleFromHotKey(std::uint32_t time) {
    if (isVisible()) {
        hide();
        return;
    }
    pressTime_ = time;
    show();
}

bool QuickTerminalController::hotKeyAvailable() const {
    return X11HotKey::available();
}

bool QuickTerminalController::hasHotKey() const {
    return hotKey_ && hotKey_->isGrabbed();
}

void QuickTerminalController::updateHotKey() {
    if (hotKey_)
        hotKey_->release();
    const AppSettings& settings = model_.state().settings();
    if (!settings.quickTerminalEnabled || !X11HotKey::available())
        return;
    const std::optional<std::uint32_t> keysym = KeyCodes::keysym(settings.quickTerminalShortcut.key);
    if (!keysym)
        return;
    if (!hotKey_) {
        QPointer<QuickTerminalController> self(this);
        hotKey_ = std::make_unique<X11HotKey>([self](std::uint32_t time) {
            if (self)
                self->toggleFromHotKey(time);
        });
    }
    // A chord another client holds leaves no hot key; there is nothing to report.
    hotKey_->grab(*keysym, settings.quickTerminalShortcut.modifiers);
}

void QuickTerminalController::unregisterHotKey() {
    hotKey_.reset();
}

void QuickTerminalController::applyAppearance() {
    if (controller_)
        controller_->applyAppearance();
}

void QuickTerminalController::screensChanged() {
    if (!isVisible())
        return;
    const std::vector<ScreenDescriptor> screens =
        model_.environment().screens ? model_.environment().screens() : std::vector<ScreenDescriptor>{};
    std::optional<ScreenDescriptor> screen = PlacementEngine::screenContaining(controller_->frame(), screens);
    if (!screen)
        screen = PlacementEngine::fallbackScreen(screens);
    if (screen)
        placeOn(screen->visibleFrame);
}

void QuickTerminalController::tabsDidEmpty() {
    hide();
    // The model is still inside the call that removed the last tab: the window and its state go on
    // the next turn, not under its feet.
    std::shared_ptr<WorkspaceWindowController> controller(controller_.release());
    std::shared_ptr<WindowState> state(state_.release());
    QTimer::singleShot(0, qGuiApp, [controller, state]() mutable {
        controller.reset(); // the window and its views before the state they show
        state.reset();
    });
}

} // namespace ravlen
