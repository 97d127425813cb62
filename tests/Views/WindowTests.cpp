// The workspace window on the offscreen platform: frame, buttons, title, close requests, appearance,
// the window-button fade and the user-input scope of key presses.

#include "WindowTestSupport.h"

#include "TerminalCore/UserInputScope.h"
#include "Views/Kit/IconButton.h"
#include "Views/Panes/PaneRingView.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Window/WindowButtons.h"
#include "common/SessionTestSupport.h"
#include "common/WaitUntil.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::waitUntil;
using testing::WindowFixture;

TEST(WorkspaceWindow, FramelessWithOurButtonsAtTheRightEdge) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    RavWindow& window = WindowFixture::windowOf(state);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.minimumSize(), QSize(480, 300));
    const WindowButtons& buttons = *window.buttons();
    EXPECT_EQ(buttons.geometry().right() + 1, window.width() - RavWindow::buttonsRightMargin);
    EXPECT_DOUBLE_EQ(state.titleBarHeight(), 0);
    EXPECT_DOUBLE_EQ(state.trafficLightInset(), 10 + buttons.width());
    // The close, minimise and maximise buttons come last, in that order from the right.
    EXPECT_LT(buttons.minimiseButton()->x(), buttons.maximiseButton()->x());
    EXPECT_LT(buttons.maximiseButton()->x(), buttons.closeButton()->x());

    window.resize(300, 100);
    EXPECT_EQ(window.size(), QSize(480, 300));
}

TEST(WorkspaceWindow, OurButtonsMaximiseMinimiseAndCloseThroughTheModel) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    RavWindow& window = WindowFixture::windowOf(state);
    emit window.buttons()->maximiseButton()->triggered();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.buttons()->maximiseButton()->symbol(), "window.restore");
    emit window.buttons()->maximiseButton()->triggered();
    EXPECT_FALSE(window.isMaximized());
    emit window.buttons()->minimiseButton()->triggered();
    EXPECT_TRUE(window.windowState() & Qt::WindowMinimized);
    window.showNormal();

    // No session is busy: the model closes the window without asking.
    emit window.buttons()->closeButton()->triggered();
    ASSERT_TRUE(
        waitUntil([&] { return fixture.model->windows().list().empty(); }, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(fixture.questions.empty());
}

// Counts the paint events of a window's widgets other than its terminals, whose programs print when
// they please.
class ChromePaintCounter : public QObject {
public:
    explicit ChromePaintCounter(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    int paints = 0;
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Paint || widget == nullptr || widget->window() != &window_)
            return false;
        for (QWidget* each = widget; each != nullptr; each = each->parentWidget()) {
            if (qobject_cast<TerminalView*>(each) != nullptr)
                return false;
        }
        ++paints;
        painted << QString::fromLatin1(widget->metaObject()->className());
        return false;
    }

private:
    QWidget& window_;
};

// The model ticks every second for durations and sampled processes; a tick that changes nothing the
// window shows repaints nothing. Counting starts once the window's opening transitions have ended.
TEST(WorkspaceWindow, AnIdleWindowRepaintsNothingOnTheTick) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    RavWindow& window = WindowFixture::windowOf(state);
    fixture.model->panes().bumpTick();
    // Quiet first: the opening transitions have ended and the shell has drawn its prompt.
    ChromePaintCounter settling(window);
    ASSERT_TRUE(waitUntil([&] {
        const int before = settling.paints;
        test::runFor(std::chrono::milliseconds(150));
        return settling.paints == before;
    }));
    ChromePaintCounter counter(window);
    for (int tick = 0; tick < 3; ++tick) {
        fixture.model->panes().bumpTick();
        test::runFor(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(counter.paints, 0) << counter.painted.join(QLatin1Char(' ')).toStdString();
    // A change that shows still repaints.
    fixture.model->renameTab(state.tabs().front().id, state, "build");
    EXPECT_TRUE(waitUntil([&] { return counter.paints > 0; }));
}

// Counts the paint events of the widgets of a terminal view's window but the view and its scroll bar: the
// card and container that hold it, the window's backdrop behind it and the chrome around it. The pane's
// ring, which lies over the terminal's edge, is counted apart when it paints only within its band.
class BehindPaintCounter : public QObject {
public:
    explicit BehindPaintCounter(QWidget& view) : view_(view) { qApp->installEventFilter(this); }
    int paints = 0;
    int ringPaints = 0;
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget != nullptr && widget != &view_ &&
            !view_.isAncestorOf(widget) && widget->window() == view_.window()) {
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            if (qobject_cast<PaneRingView*>(widget) && region.subtracted(widget->mask()).isEmpty() &&
                !region.contains(widget->rect().center())) {
                ++ringPaints;
                return false;
            }
            ++paints;
            painted << QString::fromLatin1(widget->metaObject()->className());
        }
        return false;
    }

private:
    QWidget& view_;
};

// A terminal's output repaints the terminal, not the rounded card it sits in nor the window's backdrop:
// inside its corners the view is opaque, so Qt draws nothing behind it on each frame.
TEST(WorkspaceWindow, OutputRepaintsNothingBehindTheTerminal) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    TerminalSession& session = *fixture.model->panes().session(testing::firstPane(state));
    TerminalView& view = RavTerminalView::of(session);
    ASSERT_FALSE(view.clipShape().isEmpty()) << "the pane has rounded corners";
    BehindPaintCounter settling(view);
    ASSERT_TRUE(waitUntil([&] {
        const int before = settling.paints;
        test::runFor(std::chrono::milliseconds(150));
        return settling.paints == before;
    }));
    BehindPaintCounter counter(view);
    // Straight into the engine, so no process, title or duration changes with it.
    const int framesBefore = view.framesPainted();
    for (int line = 0; line < 200; ++line)
        session.terminal()->feed("output line " + std::to_string(line) + " \x1b[7mreversed\x1b[m\r\n");
    ASSERT_TRUE(waitUntil([&] { return view.framesPainted() > framesBefore; }));
    test::runFor(std::chrono::milliseconds(50));
    EXPECT_EQ(counter.paints, 0) << counter.painted.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(testing::contains(session.bufferText(), "output line 199"));
    // Near its corners the view paints only pixels wholly inside its rounded outline; the card behind
    // paints the rest.
    const QRegion painted = view.mask();
    EXPECT_TRUE(painted.contains(QPoint(view.width() / 2, view.height() / 2)));
    EXPECT_TRUE(painted.contains(QPoint(view.width() / 2, view.height() - 1)));
    for (const QPoint corner : {QPoint(0, 0), QPoint(view.width() - 12, view.height() - 12)}) {
        for (int y = corner.y(); y < corner.y() + 12; ++y) {
            for (int x = corner.x(); x < corner.x() + 12; ++x) {
                const bool whollyInside = view.clipShape().contains(QRectF(x, y, 1, 1));
                if (painted.contains(QPoint(x, y)))
                    EXPECT_TRUE(whollyInside) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(WorkspaceWindow, TitleIsTheSelectedTabsOrRavlenAndIsSetOnce) {
    WindowFixture fixture;
    WindowState& empty = fixture.open(std::vector<TabModel>{});
    EXPECT_EQ(WindowFixture::windowOf(empty).windowTitle(), QStringLiteral("Ravlen"));

    WindowState& state = fixture.open();
    RavWindow& window = WindowFixture::windowOf(state);
    // The tab's title follows its session; the root view asks for the title again on every tick.
    fixture.model->panes().bumpTick();
    const QString expected = QString::fromStdString(fixture.model->tabTitle(*state.selectedTab()));
    EXPECT_EQ(window.windowTitle(), expected);
    QSignalSpy titles(&window, &QWidget::windowTitleChanged);
    fixture.model->renameTab(state.tabs().front().id, state, "build");
    WindowFixture::controllerOf(state).updateTitle();
    WindowFixture::controllerOf(state).updateTitle();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("build"));
    EXPECT_EQ(titles.count(), 1);
}

TEST(WorkspaceWindow, ClosingWithABusySessionAsksAndDecliningKeepsTheWindow) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    const PaneID pane = testing::firstPane(state);
    fixture.model->panes().startIfNeeded(pane);
    TerminalSession* session = fixture.model->panes().session(pane);
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(waitUntil([&] { return session->status().isRunning(); }));
    session->typeText("sleep 30\r");
    ASSERT_TRUE(waitUntil([&] {
        session->refreshProcessState();
        return session->hasForegroundJob();
    }));

    fixture.answer = false;
    RavWindow& window = WindowFixture::windowOf(state);
    window.close();
    ASSERT_TRUE(waitUntil([&] { return !fixture.questions.empty(); }, std::chrono::milliseconds(2000)));
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.questions.size(), 1u);
    EXPECT_EQ(fixture.questions.front().title, "Close this window?");
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fixture.model->windows().list().size(), 1u);

    fixture.answer = true;
    window.close();
    ASSERT_TRUE(
        waitUntil([&] { return fixture.model->windows().list().empty(); }, std::chrono::milliseconds(5000)));
    EXPECT_EQ(fixture.questions.size(), 2u);
}

TEST(WorkspaceWindow, DensityAndAppearanceKeepTheFrame) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    RavWindow& window = WindowFixture::windowOf(state);
    window.setGeometry(120, 90, 900, 640);
    const QRect before = window.geometry();
    for (ChromeDensity density : {ChromeDensity::expanded, ChromeDensity::compact}) {
        AppSettings settings = fixture.model->state().settings();
        settings.density = density;
        fixture.model->state().setSettings(settings);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.geometry(), before) << "density " << static_cast<int>(density);
    }
    // The window's colours are the theme's.
    EXPECT_EQ(window.palette().color(QPalette::Window),
              toQColor(fixture.model->state().theme().chromeBackground()));
    // No compositor on this platform: the window stays opaque even at half opacity.
    AppSettings translucent = fixture.model->state().settings();
    translucent.backgroundOpacity = 0.5;
    fixture.model->state().setSettings(translucent);
    EXPECT_TRUE(WindowFixture::controllerOf(state).isOpaque());
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
}

TEST(WorkspaceWindow, ButtonsHiddenAndShownAgainWithinTheFadeEndVisible) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    WorkspaceWindowController& controller = WindowFixture::controllerOf(state);
    WindowButtons& buttons = *controller.window()->buttons();
    controller.setTrafficLights(false);
    QTest::qWait(60);
    controller.setTrafficLights(true);
    ASSERT_TRUE(waitUntil([&] { return buttons.opacity() == 1.0; }, std::chrono::milliseconds(2000)))
        << "opacity " << buttons.opacity();
    EXPECT_TRUE(controller.trafficLightsVisible());
    EXPECT_TRUE(buttons.isVisible());
    EXPECT_DOUBLE_EQ(buttons.opacity(), 1.0);

    controller.setTrafficLights(false);
    ASSERT_TRUE(waitUntil([&] { return buttons.isHidden(); }, std::chrono::milliseconds(2000)));

    // Reduced motion: at once.
    AppSettings settings = fixture.model->state().settings();
    settings.motion = MotionPreference::reduced;
    fixture.model->state().setSettings(settings);
    controller.setTrafficLights(true);
    EXPECT_TRUE(buttons.isVisible());
    controller.setTrafficLights(false);
    EXPECT_TRUE(buttons.isHidden());
}

// Records the input scope's depth at each key and mouse press it receives.
class ScopeProbe : public QWidget {
public:
    ScopeProbe() { setFocusPolicy(Qt::StrongFocus); }
    std::vector<int> keyDepths;
    std::vector<int> mouseDepths;

protected:
    void keyPressEvent(QKeyEvent*) override { keyDepths.push_back(UserInputScope::depth()); }
    void mousePressEvent(QMouseEvent*) override { mouseDepths.push_back(UserInputScope::depth()); }
};

TEST(WorkspaceWindow, AKeyPressRaisesTheInputScopeOnlyDuringItsDispatch) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    auto* probe = new ScopeProbe;
    WindowFixture::rootOf(state).setCanvas(probe);
    probe->setFocus();
    QTest::keyClick(probe, Qt::Key_A);
    QTest::mouseClick(probe, Qt::LeftButton);
    EXPECT_EQ(probe->keyDepths, std::vector<int>{1});
    EXPECT_EQ(probe->mouseDepths, std::vector<int>{0});
    EXPECT_EQ(UserInputScope::depth(), 0);
}

TEST(WorkspaceWindow, TheFactoryMakesOneWindowPerModelWindow) {
    WindowFixture fixture;
    WindowState& first = fixture.open();
    WindowState& second = fixture.open();
    EXPECT_NE(WindowFixture::controllerOf(first).window(), WindowFixture::controllerOf(second).window());
    fixture.model->windows().removeWindow(first);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fixture.model->windows().list().size(), 1u);
    EXPECT_TRUE(WindowFixture::windowOf(second).isVisible());
}

} // namespace
} // namespace ravlen

namespace ravlen {
namespace {

TEST(WorkspaceWindow, TitleRowDragMovesTheWindowAndDoubleClickMaximises) {
    testing::WindowFixture fixture;
    WindowState& state = fixture.open();
    RavWindow& window = testing::WindowFixture::windowOf(state);
    window.setGeometry(100, 100, 800, 500);
    QWidget& titleRow = *testing::WindowFixture::rootOf(state).titleBar();
    const QPoint before = window.pos();
    // Offscreen there is no window manager to hand the move to: the window follows the pointer itself.
    QTest::mousePress(&titleRow, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseMove(&titleRow, QPoint(104, 11));
    EXPECT_EQ(window.pos(), before) << "no move within the drag distance";
    QTest::mouseMove(&titleRow, QPoint(130, 30));
    QTest::mouseMove(&titleRow, QPoint(160, 50));
    QTest::mouseRelease(&titleRow, Qt::LeftButton, {}, QPoint(160, 50));
    EXPECT_NE(window.pos(), before);

    QTest::mouseDClick(&titleRow, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_TRUE(window.isMaximized());
    QTest::mouseDClick(&titleRow, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_FALSE(window.isMaximized());
}

} // namespace
} // namespace ravlen
