// The quick terminal on a real X server with a window manager (tests/common/with-xvfb): the global
// hot key pressed with xdotool, whatever the lock keys say, the shell it keeps between showings, and
// hiding when another X client takes the keyboard.

#include "PaneTestSupport.h"

#include "Views/Panes/UserInputApplication.h"
#include "Views/Quick/QuickTerminalController.h"
#include "Views/Window/RavWindow.h"
#include "common/OffscreenApplication.h"
#include "common/Xdotool.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ravlen {
namespace {

using test::xdotool;
using testing::waitUntil;
using testing::WindowFixture;
using namespace std::chrono_literals;

constexpr std::uint16_t controlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// Another X client: its own connection, with a window of its own to take the keyboard and key grabs of
// its own.
struct OtherClient {
    OtherClient() {
        connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        root = screen->root;
        window = xcb_generate_id(connection);
        const std::uint32_t values[] = {screen->white_pixel};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 1000, 600, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection, window);
        xcb_flush(connection);
    }
    ~OtherClient() { xcb_disconnect(connection); }

    // Whether this client could grab the hot key's key with these modifiers: only when nobody holds it.
    bool grab(std::uint16_t modifiers) {
        const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
            xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
        const std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
            xcb_key_symbols_get_keycode(symbols.get(), 0x60), &std::free);
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, modifiers, codes.get()[0],
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(connection, cookie);
        std::free(error);
        return error == nullptr;
    }
    void ungrabAll() {
        xcb_ungrab_key(connection, XCB_GRAB_ANY, root, XCB_MOD_MASK_ANY);
        xcb_flush(connection);
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_window_t window = XCB_NONE;
};

struct QuickSystem {
    QuickSystem() {
        workspace = &fixture.open();
        WindowFixture::windowOf(*workspace).setGeometry(200, 500, 800, 400);
        auto owned = std::make_unique<QuickTerminalController>(*fixture.model);
        quick = owned.get();
        fixture.model->setQuickTerminal(std::move(owned));
        setEnabled(true);
        QTest::qWait(300);
    }
    ~QuickSystem() { xdotool({"keyup", "ctrl", "alt"}); }

    void setEnabled(bool enabled) {
        AppSettings settings = fixture.model->state().settings();
        settings.quickTerminalEnabled = enabled;
        fixture.model->state().setSettings(settings);
    }
    bool pressHotKey() { return xdotool({"key", "--clearmodifiers", "ctrl+alt+grave"}); }
    bool shown() const { return quick->isVisible(); }
    RavWindow& window() const { return *quick->controller()->window(); }
    TerminalSession* shell() const {
        WindowState* state = quick->state();
        return state ? fixture.model->panes().session(testing::firstPane(*state)) : nullptr;
    }
    bool typeLine(const std::string& text) {
        return xdotool({"type", "--delay", "20", QString::fromStdString(text)}) && xdotool({"key", "Return"});
    }
    bool activate(WId window) { return xdotool({"windowactivate", "--sync", QString::number(window)}); }

    WindowFixture fixture;
    WindowState* workspace = nullptr;
    QuickTerminalController* quick = nullptr;
};

TEST(QuickTerminalSystem, TheHotKeyShowsItAcrossTheTopAndItsShellKeepsWhatWasTyped) {
    QuickSystem system;
    ASSERT_TRUE(system.quick->hotKeyAvailable());
    ASSERT_TRUE(system.quick->hasHotKey());

    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return system.shown(); }, 5s)) << "the hot key did not show it";
    ASSERT_TRUE(waitUntil([&] { return system.window().isActiveWindow(); }, 5s)) << "it has no keyboard";
    const QRect geometry = system.window().geometry();
    EXPECT_EQ(geometry.top(), 0);
    EXPECT_EQ(geometry.left(), 0);
    EXPECT_EQ(geometry.width(), 1600);
    EXPECT_EQ(geometry.height(), 420);

    ASSERT_TRUE(waitUntil([&] { return system.shell() && system.shell()->status().isRunning(); }));
    TerminalSession& shell = *system.shell();
    ASSERT_TRUE(waitUntil([&] { return !shell.bufferText().empty(); }));
    ASSERT_TRUE(system.typeLine("echo marker-$((6*7))"));
    ASSERT_TRUE(waitUntil([&] { return testing::contains(shell.bufferText(), "marker-42\n"); }))
        << shell.bufferText();
    if (const char* folder = std::getenv("RAVLEN_SCREENSHOT_DIR")) {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(folder) +
                                                             "/quick-terminal.png");
    }

    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return !system.shown(); }, 5s)) << "the hot key did not hide it";
    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return system.shown(); }, 5s));
    EXPECT_EQ(system.shell(), &shell);
    EXPECT_TRUE(testing::contains(shell.bufferText(), "marker-42\n"));
}

TEST(QuickTerminalSystem, TheHotKeyWorksWithNumLockAndCapsLockOn) {
    QuickSystem system;
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lock);
        ASSERT_TRUE(xdotool({"key", lock}));
        ASSERT_TRUE(system.pressHotKey());
        EXPECT_TRUE(waitUntil([&] { return system.shown(); }, 5s));
        ASSERT_TRUE(system.pressHotKey());
        EXPECT_TRUE(waitUntil([&] { return !system.shown(); }, 5s));
        ASSERT_TRUE(xdotool({"key", lock}));
    }
}

TEST(QuickTerminalSystem, AnotherClientTakingTheKeyboardHidesItARavlenWindowDoesNot) {
    QuickSystem system;
    OtherClient other;
    // The new client's window takes the keyboard when it is mapped.
    test::runFor(500ms);
    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return system.shown(); }, 5s));
    ASSERT_TRUE(waitUntil([&] { return system.window().isActiveWindow(); }, 5s))
        << "the activation from the hot key's press was refused";

    ASSERT_TRUE(system.activate(WindowFixture::windowOf(*system.workspace).winId()));
    ASSERT_TRUE(waitUntil([&] { return WindowFixture::windowOf(*system.workspace).isActiveWindow(); }, 5s));
    test::runFor(300ms);
    EXPECT_TRUE(system.shown()) << "a Ravlen window hid it";

    ASSERT_TRUE(system.activate(other.window));
    EXPECT_TRUE(waitUntil([&] { return !system.shown(); }, 5s))
        << "another client's window left it on screen";
}

// A window manager slow to pass the keyboard between two of our windows leaves it with nobody for a
// while, and Qt calls the application inactive meanwhile: the quick terminal stays unless nobody
// takes the keyboard back. Run without a window manager, which would give the keyboard to a window of
// its choice at once.
TEST(QuickTerminalHandOver, AKeyboardWithNobodyForAMomentKeepsItOnScreenForLongerItHides) {
    QuickSystem system;
    OtherClient other;
    test::runFor(500ms);
    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return system.window().isActiveWindow(); }, 5s));
    const auto focusOn = [&](xcb_window_t window) {
        xcb_set_input_focus(other.connection, XCB_INPUT_FOCUS_NONE, window, XCB_CURRENT_TIME);
        xcb_flush(other.connection);
    };

    focusOn(XCB_NONE);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }, 5s));
    focusOn(static_cast<xcb_window_t>(system.window().winId()));
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }, 5s));
    test::runFor(800ms);
    EXPECT_TRUE(system.shown()) << "a hand-over that came back to it hid it";

    focusOn(XCB_NONE);
    EXPECT_TRUE(waitUntil([&] { return !system.shown(); }, 5s)) << "a keyboard left with nobody kept it";
}

TEST(QuickTerminalSystem, OffItGrabsNothingAndAHeldVariantLeavesNoHotKey) {
    QuickSystem system;
    OtherClient other;
    system.setEnabled(false);
    EXPECT_FALSE(system.quick->hasHotKey());
    // Nobody holds the key: another client can take it, and pressing it shows nothing of ours.
    EXPECT_TRUE(other.grab(controlAlt));
    other.ungrabAll();
    ASSERT_TRUE(system.pressHotKey());
    test::runFor(500ms);
    EXPECT_FALSE(system.shown());

    // Another client holds the Caps Lock variant: we take none of the four.
    ASSERT_TRUE(other.grab(controlAlt | XCB_MOD_MASK_LOCK));
    system.setEnabled(true);
    EXPECT_FALSE(system.quick->hasHotKey());
    EXPECT_TRUE(other.grab(controlAlt)) << "a variant was left grabbed";
    other.ungrabAll();

    // Once it is free again, enabling grabs it.
    system.setEnabled(false);
    system.setEnabled(true);
    EXPECT_TRUE(system.quick->hasHotKey());
    EXPECT_FALSE(other.grab(controlAlt));
}

TEST(QuickTerminalSystem, OnAWaylandSessionNothingIsGrabbedButTheActionToggles) {
    qputenv("XDG_SESSION_TYPE", "wayland");
    {
        QuickSystem system;
        EXPECT_FALSE(system.quick->hotKeyAvailable());
        EXPECT_FALSE(system.quick->hasHotKey());
        OtherClient other;
        EXPECT_TRUE(other.grab(controlAlt));
        system.fixture.model->perform(AppAction::toggleQuickTerminal);
        EXPECT_TRUE(system.shown());
    }
    qunsetenv("XDG_SESSION_TYPE");
}

TEST(QuickTerminalSystem, AfterItsLastTabClosedTheHotKeyBringsANewShell) {
    QuickSystem system;
    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return system.shown(); }, 5s));
    WindowState& state = *system.quick->state();
    const PaneID first = testing::firstPane(state);
    system.fixture.model->closeTab(state.tabs().front().id, state, true);
    EXPECT_FALSE(system.shown());
    test::runFor(200ms);
    ASSERT_TRUE(system.pressHotKey());
    ASSERT_TRUE(waitUntil([&] { return system.shown(); }, 5s));
    ASSERT_NE(system.quick->state(), nullptr);
    EXPECT_NE(testing::firstPane(*system.quick->state()), first);
    EXPECT_TRUE(waitUntil([&] { return system.shell() && system.shell()->status().isRunning(); }));
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    // On the X server the wrapper started; key presses open a user-input scope as in the application.
    return ravlen::test::runOnPlatform<ravlen::UserInputApplication>(argc, argv);
}
