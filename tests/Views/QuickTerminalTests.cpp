// The quick terminal's placement and key tables, and the controller on the offscreen platform, where
// there is no hot key but the toggle action still works.

#include "PaneTestSupport.h"

#include "Views/Chrome/ChromeBackground.h"
#include "Views/Export/ExportFileDialog.h"
#include "Views/Quick/KeyCodes.h"
#include "Views/Quick/QuickTerminalController.h"
#include "Views/Quick/QuickTerminalFrame.h"
#include "Views/Quick/X11HotKey.h"

#include <QFileDialog>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::waitUntil;
using testing::WindowFixture;

// Rect.y is the bottom edge here, so hanging from the top means y = visible.y + visible.height -
// height. For the display at {1600, 40} with 760 points of height, half is 380 and y is 40 + 760 -
// 380 = 420. The 220 minimum is itself capped by the visible height: for 180 points, 0.4 gives 72,
// the minimum raises it to 220 and the cap brings it back to 180.
TEST(QuickTerminalFrame, HangsFromTheTopOfTheVisibleFrameAtTheFractionButNeverBelow220Points) {
    struct Case {
        Rect visible;
        double fraction;
        Rect expected;
    };
    const Case cases[] = {
        {{0, 0, 1600, 1000}, 0.4, {0, 600, 1600, 400}},
        {{0, 0, 1600, 1000}, 0.2, {0, 780, 1600, 220}}, // the minimum wins over 200
        {{0, 0, 1600, 1000}, 1.0, {0, 0, 1600, 1000}},
        {{1600, 40, 1280, 760}, 0.5, {1600, 420, 1280, 380}},
        // A visible frame under 220 points tall: the whole of it, its top edge kept.
        {{0, 10, 800, 180}, 0.4, {0, 10, 800, 180}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuickTerminalFrame::frame(c.visible, c.fraction), c.expected)
            << c.visible.x << "," << c.visible.y << " " << c.visible.width << "x" << c.visible.height << " "
            << c.fraction;
    }
}

// The main display stands second in the list, so the fallback has to go by the main flag and not
// take the first entry. A negative x is an ordinary position: -100 lies inside the left display,
// which spans -1280 to 0.
TEST(QuickTerminalFrame, TheDisplayUnderThePointerElseTheMainOne) {
    const std::vector<ScreenDescriptor> screens{
        ScreenDescriptor(1, "left", Rect{-1280, 0, 1280, 800}, 1, false),
        ScreenDescriptor(2, "main", Rect{0, 0, 1600, 1000}, 1, true),
    };
    struct Case {
        std::optional<ScreenPoint> pointer;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {ScreenPoint{-100, 400}, 1},
        {ScreenPoint{100, 400}, 2},
        {ScreenPoint{5000, 5000}, 2}, // off every display
        {std::nullopt, 2},
    };
    for (const Case& c : cases) {
        const auto screen = QuickTerminalFrame::targetScreen(screens, c.pointer);
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ(screen->id, c.expected) << (c.pointer ? c.pointer->x : -1);
    }
    // With no displays at all there is not even a main one to fall back on, so callers must be
    // ready for an empty result.
    EXPECT_FALSE(QuickTerminalFrame::targetScreen({}, ScreenPoint{0, 0}).has_value());
}

TEST(QuickTerminalKeys, NamesMapToKeysymsInAnyCase) {
    struct Case {
        std::string name;
        std::optional<std::uint32_t> keysym;
    };
    // Letters give the lowercase keysym whatever case the name has, so "Z" is 0x7a. Function keys
    // count up from F1 at 0xffbe: F5 is 0xffbe + 4 = 0xffc2 and F12 is 0xffbe + 11 = 0xffc9. The
    // names end at f12, and "enter" is no alias for "return".
    const Case cases[] = {
        {"a", 0x61},
        {"Z", 0x7a},
        {"0", 0x30},
        {"`", 0x60},
        {"\\", 0x5c},
        {"'", 0x27},
        {"space", 0x20},
        {"return", 0xff0d},
        {"F5", 0xffc2},
        {"f12", 0xffc9},
        {"delete", 0xff08}, // BackSpace, not Delete
        {"PageUp", 0xff55},
        {"left", 0xff51},
        {"f13", std::nullopt},
        {"", std::nullopt},
        {"enter", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodes::keysym(c.name), c.keysym) << c.name;
}

// X11 matches a key grab against the exact modifier state, and a lit Caps Lock or Num Lock is part
// of that state. One shortcut therefore needs a grab for each combination of the locks.
TEST(QuickTerminalKeys, ModifiersAndTheirLockVariants) {
    using namespace X11Modifiers;
    EXPECT_EQ(mask(KeyModifiers::control | KeyModifiers::option), control | mod1);
    EXPECT_EQ(mask(KeyModifiers::command | KeyModifiers::shift), mod4 | shift);
    EXPECT_EQ(mask({}), 0);
    // The Num Lock bit is passed in as an argument because the keyboard mapping decides which
    // modifier carries it. The vectors are compared whole, so the order counts too: plain, Caps
    // Lock, Num Lock, both.
    const std::uint16_t mod2 = 16;
    EXPECT_EQ(withLockVariants(control | mod1, mod2),
              (std::vector<std::uint16_t>{control | mod1, control | mod1 | lock, control | mod1 | mod2,
                                          control | mod1 | lock | mod2}));
    // No modifier carries Num Lock: only the Caps Lock pair.
    EXPECT_EQ(withLockVariants(mod4, 0), (std::vector<std::uint16_t>{mod4, mod4 | lock}));
}

struct QuickFixture : WindowFixture {
    // The export destination goes into the environment before makeModel(), and the controller is
    // installed before the setting that enables the quick terminal is switched on. Ownership of
    // the controller moves to the model, so the raw pointer has to be taken first.
    QuickFixture() {
        environment.exportDestinations = std::make_shared<ExportFileDialog>();
        makeModel();
        workspace = &open();
        auto owned = std::make_unique<QuickTerminalController>(*model);
        quick = owned.get();
        model->setQuickTerminal(std::move(owned));
        AppSettings settings = model->state().settings();
        settings.quickTerminalEnabled = true;
        model->state().setSettings(settings);
    }
    // Runs the coalesced updates and lays the quick terminal's canvas out now.
    void settleQuick() {
        // Handling one event can queue another, hence several turns. The root view is synced
        // before its canvas. The quick terminal must have been toggled on before this is called,
        // since its controller is dereferenced.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        quick->controller()->rootView()->syncNow();
        qobject_cast<PaneCanvasView*>(quick->controller()->rootView()->canvas())->syncNow();
    }
    // Not owned: it stays usable only as long as the model keeps the controller it was given.
    QuickTerminalController* quick = nullptr;
    WindowState* workspace = nullptr;
};

TEST(QuickTerminal, OffscreenThereIsNoHotKeyButTheActionTogglesItAcrossTheTop) {
    QuickFixture fixture;
    EXPECT_FALSE(fixture.quick->hotKeyAvailable());
    EXPECT_FALSE(fixture.quick->hasHotKey());
    // The window state is made on the first showing, so a controller that has never been toggled
    // has none.
    EXPECT_EQ(fixture.quick->state(), nullptr);

    fixture.model->perform(AppAction::toggleQuickTerminal);
    ASSERT_NE(fixture.quick->state(), nullptr);
    EXPECT_TRUE(fixture.quick->isVisible());
    EXPECT_TRUE(fixture.quick->state()->isQuickTerminal());
    EXPECT_EQ(fixture.model->windows().list().size(), 1u); // kept out of the model's windows
    // A workspace window's controller is reached through its state, but the quick terminal's is
    // reached only through QuickTerminalController::controller().
    EXPECT_EQ(fixture.quick->state()->controller(), nullptr);
    // The frame has its origin at the bottom, so a height of 420 on a 1000-point display puts y at
    // 1000 - 420 = 580.
    EXPECT_EQ(fixture.quick->controller()->frame(), (Rect{0, 580, 1600, 420})); // 0.42 of 1000 points
    EXPECT_TRUE(fixture.quick->controller()->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(fixture.quick->controller()->window()->windowFlags().testFlag(Qt::Tool));

    // Full opacity still leaves the quick terminal's backdrop at 0.97.
    AppSettings settings = fixture.model->state().settings();
    settings.backgroundOpacity = 1.0;
    settings.chromeMaterial = ChromeMaterial::solid;
    fixture.model->state().setSettings(settings);
    fixture.quick->controller()->rootView()->syncNow();
    EXPECT_DOUBLE_EQ(fixture.quick->controller()->rootView()->backdrop()->layers().tintOpacity, 0.97);
    // The workspace window gets the same settings and does reach 1.0, which shows that the 0.97
    // limit belongs to the quick terminal alone.
    WindowFixture::rootOf(*fixture.workspace).syncNow();
    EXPECT_DOUBLE_EQ(WindowFixture::rootOf(*fixture.workspace).backdrop()->layers().tintOpacity, 1.0);

    fixture.model->perform(AppAction::toggleQuickTerminal);
    EXPECT_FALSE(fixture.quick->isVisible());
    EXPECT_NE(fixture.quick->state(), nullptr); // hidden, not gone
}

TEST(QuickTerminal, ItKeepsItsShellBetweenShowingsAndStartsANewOneAfterItsLastTabClosed) {
    QuickFixture fixture;
    fixture.model->perform(AppAction::toggleQuickTerminal);
    // This reference and the one to the shell are kept to compare addresses after a hide and show.
    // Neither is used once the tab is closed below; from then on only the copied pane id is.
    WindowState& state = *fixture.quick->state();
    fixture.settleQuick();
    const PaneID pane = testing::firstPane(state);
    ASSERT_TRUE(testing::waitRunning(*fixture.model, pane));
    TerminalSession& shell = *fixture.model->panes().session(pane);
    ASSERT_TRUE(waitUntil([&] { return !shell.bufferText().empty(); }));
    // The shell has to work out 6*7, so "42" can only come from its output and never from the echo
    // of the typed line.
    shell.send("echo quick-marker-$((6*7))\r");
    ASSERT_TRUE(waitUntil([&] { return testing::contains(shell.bufferText(), "quick-marker-42\n"); }));

    fixture.model->perform(AppAction::toggleQuickTerminal);
    fixture.model->perform(AppAction::toggleQuickTerminal);
    EXPECT_EQ(fixture.quick->state(), &state);
    EXPECT_EQ(fixture.model->panes().session(pane), &shell);
    EXPECT_TRUE(testing::contains(shell.bufferText(), "quick-marker-42\n"));

    // Its search is counted after every workspace window's.
    EXPECT_EQ(fixture.model->windows().windowContaining(pane), &state);

    fixture.model->closeTab(state.tabs().front().id, state, true);
    EXPECT_EQ(fixture.quick->state(), nullptr);
    EXPECT_FALSE(fixture.quick->isVisible());
    // Lets work queued by the close run before the next toggle asks for a new state.
    QCoreApplication::processEvents();
    fixture.model->perform(AppAction::toggleQuickTerminal);
    ASSERT_NE(fixture.quick->state(), nullptr);
    EXPECT_NE(testing::firstPane(*fixture.quick->state()), pane);
    EXPECT_TRUE(fixture.quick->isVisible());
}

TEST(QuickTerminal, ExportingFromItAsksInADialogModalToTheWholeApplication) {
    QuickFixture fixture;
    fixture.model->perform(AppAction::toggleQuickTerminal);
    WindowState& state = *fixture.quick->state();
    fixture.settleQuick();
    fixture.model->perform(AppAction::exportSession, &state);
    // perform() has returned while the dialog is still open, so the export does not block in a
    // nested event loop; otherwise the test would never get here.
    QFileDialog* dialog = ExportFileDialog::open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    // Dismisses the dialog without choosing a file, so none is left open when the fixture goes
    // away.
    dialog->reject();
}

} // namespace
} // namespace ravlen
