// The workspace window on a real X server with a real window manager (run by tests/common/with-xvfb):
// no decorations, moves and resizes by dragging, maximising by double click, our buttons, and
// translucency only where a compositor runs. The pointer is driven with xdotool, as a user would.

#include "KitTestSupport.h"
#include "TabBarTestSupport.h"

#include "Views/Kit/IconButton.h"
#include "Views/Panes/UserInputApplication.h"
#include "Views/TabBar/TabBarView.h"
#include "Views/TabBar/TabItemView.h"
#include "Views/TabBar/TabRow.h"
#include "Views/Window/CompositorProbe.h"
#include "Views/Window/WindowButtons.h"
#include "common/OffscreenApplication.h"
#include "common/SessionTestSupport.h"
#include "common/Xdotool.h"

#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ravlen {
namespace {

using test::click;
using test::doubleClick;
using test::drag;
using test::xdotool;
using testing::waitUntil;
using testing::WindowFixture;

// Opens one workspace window at a known place and waits until the X server shows it. A constructor
// cannot use ASSERT macros, so a timeout only leaves ready false, and each test has to assert
// ready before it touches the window.
struct SystemWindow {
    SystemWindow() {
        state = &fixture.open();
        window = &WindowFixture::windowOf(*state);
        window->setGeometry(200, 150, 800, 560);
        ready = waitUntil([this] { return window->isVisible() && window->windowHandle()->isExposed(); },
                          std::chrono::milliseconds(5000));
        // Exposure does not mean that the window manager is done placing the window; positions are
        // read only after this pause.
        QTest::qWait(300);
    }
    // A point of the empty strip: past the new-tab button, where no tab, button or badge is.
    QPoint titleRowPoint() const {
        // Worked out on each call from where the button is now, so the point stays right after the
        // window has been moved or maximised.
        const QWidget& newTab = *tabBar().tabRow()->newTabButton();
        return newTab.mapToGlobal(QPoint(newTab.width() + 60, newTab.height() / 2));
    }
    TabBarView& tabBar() const { return testing::StripFixture::barOf(*state); }

    // Owns the model and its windows. The two pointers below lead into it and are good only while
    // the window is open.
    WindowFixture fixture;
    WindowState* state = nullptr;
    RavWindow* window = nullptr;
    bool ready = false;
};

TEST(WindowSystem, HasNoDecorationsAndMovesByItsTitleRow) {
    SystemWindow subject;
    ASSERT_TRUE(subject.ready);
    RavWindow& window = *subject.window;
    // frameGeometry() includes whatever frame the window manager adds, so the two are equal only
    // without decorations.
    EXPECT_EQ(window.frameGeometry(), window.geometry());
    const QPoint before = window.geometry().topLeft();
    const QPoint start = subject.titleRowPoint();
    ASSERT_TRUE(xdotool(drag(start, start + QPoint(120, 70))));
    EXPECT_TRUE(
        waitUntil([&] { return window.geometry().topLeft() != before; }, std::chrono::milliseconds(3000)));
    // The window follows the pointer from where the drag passed the drag distance (the first of the
    // four steps) to where it ends.
    const QPoint moved = window.geometry().topLeft() - before;
    // In numbers, x must grow by 82 to 128 and y by 44 to 78. The lower bounds allow for the first
    // of four steps being used up before the move starts, and 8 pixels are slack.
    EXPECT_GE(moved.x(), 120 * 3 / 4 - 8);
    EXPECT_LE(moved.x(), 120 + 8);
    EXPECT_GE(moved.y(), 70 * 3 / 4 - 8);
    EXPECT_LE(moved.y(), 70 + 8);
}

TEST(WindowSystem, EdgeBandResizesButNotBelowTheMinimum) {
    SystemWindow subject;
    ASSERT_TRUE(subject.ready);
    RavWindow& window = *subject.window;
    const QSize before = window.size();
    // Two pixels in from both edges, so the point lies in the right and the bottom band at once
    // and one drag changes width and height together.
    const QPoint corner = window.mapToGlobal(QPoint(window.width() - 2, window.height() - 2));
    ASSERT_TRUE(xdotool(drag(corner, corner + QPoint(100, 60))));
    ASSERT_TRUE(waitUntil([&] { return window.size() != before; }, std::chrono::milliseconds(3000)));
    // From 800 x 560 the target is 900 x 620, give or take 12 pixels each way.
    EXPECT_NEAR(window.width(), before.width() + 100, 12);
    EXPECT_NEAR(window.height(), before.height() + 60, 12);

    const QPoint grown = window.mapToGlobal(QPoint(window.width() - 2, window.height() - 2));
    // Unchecked, this drag would leave about 200 x 20, below the minimum in both directions, so
    // the window has to stop at exactly 480 x 300.
    ASSERT_TRUE(xdotool(drag(grown, grown - QPoint(700, 600))));
    EXPECT_TRUE(waitUntil([&] { return window.size() == QSize(480, 300); }, std::chrono::milliseconds(3000)))
        << window.width() << " x " << window.height();
}

TEST(WindowSystem, DoubleClickOnTheTitleRowMaximisesAndRestores) {
    SystemWindow subject;
    ASSERT_TRUE(subject.ready);
    RavWindow& window = *subject.window;
    const QRect normal = window.geometry();
    ASSERT_TRUE(xdotool(doubleClick(subject.titleRowPoint())));
    ASSERT_TRUE(waitUntil([&] { return window.isMaximized(); }, std::chrono::milliseconds(3000)));
    // The strip has to reach its maximised place before the next point is worked out from it.
    QTest::qWait(300);
    ASSERT_TRUE(xdotool(doubleClick(subject.titleRowPoint())));
    ASSERT_TRUE(waitUntil([&] { return !window.isMaximized(); }, std::chrono::milliseconds(3000)));
    // The maximised flag can clear before the old geometry arrives, so the frame gets a wait of
    // its own.
    EXPECT_TRUE(waitUntil([&] { return window.geometry() == normal; }, std::chrono::milliseconds(3000)))
        << "restored to the old frame";
}

TEST(WindowSystem, ClicksOnATabOnlySelectIt) {
    SystemWindow subject;
    ASSERT_TRUE(subject.ready);
    RavWindow& window = *subject.window;
    WindowState& state = *subject.state;
    subject.fixture.model->newTab(state, SessionKind::localShell());
    // Selects the first tab explicitly, so that the click on the second one has a change to make.
    subject.fixture.model->selectTab(state.tabs()[0].id, state);
    ASSERT_TRUE(waitUntil(
        [&] {
            const TabItemView* second = subject.tabBar().tabRow()->item(state.tabs()[1].id);
            return second != nullptr && second->isVisible() && second->width() > 0;
        },
        std::chrono::milliseconds(3000)));
    QTest::qWait(300);
    const QRect frame = window.geometry();
    // Looks the item up on each call, so no pointer to a tab view is kept across a change of
    // selection.
    const auto middleOf = [&](std::size_t index) {
        const TabItemView& item = *subject.tabBar().tabRow()->item(state.tabs()[index].id);
        return item.mapToGlobal(QPoint(24, item.height() / 2));
    };

    ASSERT_TRUE(xdotool(click(middleOf(1))));
    EXPECT_TRUE(waitUntil([&] { return state.selectedTabID() == state.tabs()[1].id; },
                          std::chrono::milliseconds(3000)));

    ASSERT_TRUE(xdotool(doubleClick(middleOf(0))));
    EXPECT_TRUE(waitUntil([&] { return state.selectedTabID() == state.tabs()[0].id; },
                          std::chrono::milliseconds(3000)));
    // A window that stays as it is gives nothing to wait for, so a wrong maximise or move gets
    // half a second to happen before the checks.
    QTest::qWait(500);
    EXPECT_FALSE(window.isMaximized()) << "a double click on a tab is no double click on the strip";
    EXPECT_EQ(window.geometry(), frame);
}

TEST(WindowSystem, OurButtonsMaximiseMinimiseAndClose) {
    SystemWindow subject;
    ASSERT_TRUE(subject.ready);
    RavWindow& window = *subject.window;
    const auto press = [&](QWidget& button) {
        return xdotool(click(button.mapToGlobal(button.rect().center())));
    };
    ASSERT_TRUE(press(*window.buttons()->maximiseButton()));
    EXPECT_TRUE(waitUntil([&] { return window.isMaximized(); }, std::chrono::milliseconds(3000)));
    QTest::qWait(300);
    ASSERT_TRUE(press(*window.buttons()->maximiseButton()));
    EXPECT_TRUE(waitUntil([&] { return !window.isMaximized(); }, std::chrono::milliseconds(3000)));
    QTest::qWait(300);
    ASSERT_TRUE(press(*window.buttons()->minimiseButton()));
    EXPECT_TRUE(waitUntil([&] { return window.isMinimized(); }, std::chrono::milliseconds(3000)));
    // A minimised window has no button on screen to click, so it is brought back and waited for
    // before the close button is tried.
    window.showNormal();
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle()->isExposed() && !window.isMinimized(); },
                          std::chrono::milliseconds(3000)));
    QTest::qWait(300);
    ASSERT_TRUE(press(*window.buttons()->closeButton()));
    // Looks at the model's window list and not at the window, which may already be destroyed by
    // then.
    EXPECT_TRUE(waitUntil([&] { return subject.fixture.model->windows().list().empty(); },
                          std::chrono::milliseconds(3000)));
}

// With a compositor, a half-opaque window lets the white window behind it show through; without one
// the window stays opaque.
TEST(WindowSystem, HalfOpacityShowsThroughOnlyWithACompositor) {
    // Only the presence of the variable counts; even an empty value announces a compositor.
    const bool expectCompositor = std::getenv("RAVLEN_EXPECT_COMPOSITOR") != nullptr;
    if (expectCompositor) {
        // An expected compositor may still be starting, so it gets time. The other branch checks
        // at once, as nothing is due to appear.
        ASSERT_TRUE(
            waitUntil([] { return CompositorProbe::compositorRunning(); }, std::chrono::milliseconds(5000)));
    } else {
        ASSERT_FALSE(CompositorProbe::compositorRunning());
    }
    // Gives a known colour behind the workspace window. It spans 150 to 1050 by 100 to 800 and so
    // surrounds the window's 200 to 1000 by 150 to 710, and it is shown first so that the
    // workspace window opens above it.
    QWidget backing;
    backing.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QPalette white = backing.palette();
    white.setColor(QPalette::Window, Qt::white);
    backing.setPalette(white);
    backing.setAutoFillBackground(true);
    backing.setGeometry(150, 100, 900, 700);
    backing.show();
    ASSERT_TRUE(
        waitUntil([&] { return backing.windowHandle()->isExposed(); }, std::chrono::milliseconds(5000)));

    WindowFixture fixture;
    fixture.makeModel();
    AppSettings settings = fixture.model->state().settings();
    settings.appearance = AppearanceMode::dark;
    settings.backgroundOpacity = 0.5;
    // Blur and gradient would both change the colour at the probed point; without them it is a
    // plain blend that can be worked out below.
    settings.backgroundBlur = false;
    settings.ambientGradient = false;
    fixture.model->state().setSettings(settings);
    WindowState& state = fixture.open();
    RavWindow& window = WindowFixture::windowOf(state);
    window.setGeometry(200, 150, 800, 560);
    ASSERT_TRUE(
        waitUntil([&] { return window.windowHandle()->isExposed(); }, std::chrono::milliseconds(5000)));
    QTest::qWait(800);

    // In the title row: the pane canvas below it is covered by the pane cards.
    const QPoint probe = window.mapToGlobal(QPoint(400, 12));
    // Window 0 is the whole screen, so this reads what the user sees at (600, 162) after any
    // compositing. Grabbing the widget itself would never contain the white behind it.
    const QColor seen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, probe.x(), probe.y(), 1, 1)
                            .toImage()
                            .pixelColor(0, 0);
    const TerminalTheme theme = fixture.model->state().theme();
    // The title row's colour is the chrome tinted by 0.07 with the focused pane's accent; it has
    // to be worked out the same way as the window does it.
    const QColor tint = toQColor(theme.tintedChrome(fixture.model->accent(state.focusedPane()), 0.07));
    EXPECT_EQ(WindowFixture::controllerOf(state).isOpaque(), !expectCompositor);
    if (expectCompositor) {
        // Half of the tint over white gives (255 + c) / 2 for each channel: a dark channel of 40
        // would be seen as about 148, far outside the tolerance of 8 if nothing showed through.
        EXPECT_TRUE(testing::near(seen, testing::composited(Qt::white, tint, 0.5), 8))
            << "seen " << seen.name().toStdString();
    } else {
        // Opaque: the half-opaque tint lies on the chrome colour, and nothing of the white shows.
        const QColor opaque = testing::composited(toQColor(theme.chromeBackground()), tint, 0.5);
        EXPECT_TRUE(testing::near(seen, opaque, 3)) << "seen " << seen.name().toStdString();
    }
}

} // namespace
} // namespace ravlen

// A main of its own is needed because the application object must exist before the first widget,
// and it has to be this class for input to be handled as in the program.
int main(int argc, char** argv) {
    // On the X server the wrapper started, not offscreen; waits turn the event loop as usual.
    return ravlen::test::runOnPlatform<ravlen::UserInputApplication>(argc, argv);
}
