/*
 * Exercises how an application model opens, places, closes and saves windows, and how it asks
 * before busy shells are ended. A test sets fixture state such as `screens`, `pointer` or
 * `answer`, builds the model with `makeModel`, acts mostly through `model.windows()`, and then
 * reads the recording controllers, the collected questions or the stored session. Two clocks are
 * at work: process state comes from real child processes and is polled with `waitUntil`, while the
 * save delay moves only when a test advances `scheduler`. Controllers are recorded in opening
 * order, so `front()` and `back()` mean the oldest and the newest window.
 */
#include "common/AppTestSupport.h"
#include "common/PaneModelSupport.h"

#include "WindowManager/PlacementEngine.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// GoogleTest builds a new fixture for each test, so questions, controllers and settings from one
// test do not reach the next.
class Windows : public ::testing::Test, public ModelFixture {};

// Whether quitting goes on, with the question (if any) answered as the fixture answers.
bool quitGoesOn(AppModel& model) {
    // Starts as false so that a declined question, whose callback does not run, reads as not
    // quitting. The callback writes to this local by reference, so the answer has to arrive before
    // the function returns.
    bool goesOn = false;
    model.confirmQuit([&goesOn] { goesOn = true; });
    return goesOn;
}

// The visible frame is 30 units shorter than the full one (1050 against 1080), so tests can tell a
// frame fitted to the usable area from one covering the display.
const ScreenDescriptor mainScreen(7, "Main", Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1050}, 1, true);

TEST_F(Windows, NewWindowsCascadeOnTheirDisplayAndAPlacementLeavesTheCascadeAlone) {
    screens = {mainScreen};
    AppModel& model = makeModel();
    // `index` equals the number of windows already cascaded, so the three windows are compared
    // with steps 0, 1 and 2.
    for (std::int64_t index = 0; index < 3; ++index) {
        WindowState* window = model.windows().openWindow();
        // The expected frame comes from the placement engine itself. This checks that the right
        // display, size and step are passed to it, not what the offsets are.
        EXPECT_EQ(window->controller()->frame(),
                  PlacementEngine::frameForNewWindow(mainScreen, PlacementEngine::defaultWindowSize, index))
            << index;
        EXPECT_EQ(controllers.back()->shows, 1);
    }
    const Placement placement{Rect{5, 5, 600, 400}, 7, PlacementReason::sameScreen};
    // An explicit placement is used as given and takes no cascade step: the list grows to 4
    // windows while the cascade stays at 3.
    WindowState* placed = model.windows().openWindow(std::nullopt, std::nullopt, std::nullopt, placement);
    EXPECT_EQ(placed->controller()->frame(), placement.frame);
    EXPECT_EQ(model.windows().cascade(), 3);
    EXPECT_EQ(model.windows().list().size(), 4u);
}

TEST_F(Windows, WithoutDisplaysAWindowGetsTheFixedFrameAndHiddenWindowsAreNeverShown) {
    environment.showsWindows = false;
    AppModel& model = makeModel();
    // Asks for display 99 when there are no displays, and for full screen. The window falls back
    // to the fixed frame, and as it is not shown, the full-screen request is not carried out
    // either.
    WindowState* window =
        model.windows().openWindow(std::nullopt, std::nullopt, 99, std::nullopt, WindowID::random(), true);
    EXPECT_EQ(window->controller()->frame(), (Rect{100, 100, 1000, 640}));
    EXPECT_EQ(controllers.back()->shows, 0);
    EXPECT_FALSE(controllers.back()->fullScreen);
    // The fixed frame still counts as a cascade step, unlike an explicit placement.
    EXPECT_EQ(model.windows().cascade(), 1);

    // The default tab is one local shell starting in the settings' start-up directory.
    ASSERT_EQ(window->tabs().size(), 1u);
    EXPECT_EQ(window->tabs()[0].panes.front().workingDirectory, model.state().settings().startupDirectory);
    EXPECT_NE(model.panes().session(firstPane(*window)), nullptr);

    // An empty tab list is not the same as no list: `std::nullopt` brings the default tab, while
    // an empty vector gives a window with no tabs and no selection.
    WindowState* empty = model.windows().openWindow(std::vector<TabModel>{});
    EXPECT_TRUE(empty->tabs().empty());
    EXPECT_EQ(empty->selectedTabID(), std::nullopt);
    // The selected identifier is kept as passed, even though it belongs to none of the window's
    // tabs.
    const TabID stray = TabID::random();
    EXPECT_EQ(model.windows().openWindow(std::vector<TabModel>{shellTab()}, stray)->selectedTabID(), stray);
}

TEST_F(Windows, NewWindowsOpenOnTheDisplayTheSettingsPrefer) {
    // Starts at x = 1920, where the main display ends, so a pointer at x = 2000 is 80 units inside
    // this one.
    const ScreenDescriptor second(8, "Second", Rect{1920, 0, 2560, 1440}, 2, false);
    screens = {mainScreen, second};
    AppModel& model = makeModel();
    // This local copy is changed and set again in each stage below; changing it alone has no
    // effect on the model.
    AppSettings settings = model.state().settings();
    settings.newWindowScreen = NewWindowScreen::pointer;
    model.state().setSettings(settings);
    pointer = ScreenPoint{2000, 100};
    EXPECT_EQ(model.windows().preferredScreen(), second);
    pointer = ScreenPoint{-500, 100}; // on no display
    EXPECT_EQ(model.windows().preferredScreen(), mainScreen);

    settings.newWindowScreen = NewWindowScreen::active;
    model.state().setSettings(settings);
    EXPECT_EQ(model.windows().preferredScreen(), mainScreen); // no key window
    // The third argument picks the display by identifier. The window is not key yet, so opening it
    // there does not by itself decide the preference.
    WindowState* onSecond = model.windows().openWindow(std::nullopt, std::nullopt, 8);
    EXPECT_TRUE(second.visibleFrame.contains(onSecond->controller()->frame()));
    // With a key window the preference follows the display that window is on.
    controllers.back()->key = true;
    EXPECT_EQ(model.windows().preferredScreen(), second);

    // The key window is still on the second display here, which shows that this setting ignores
    // it.
    settings.newWindowScreen = NewWindowScreen::main;
    model.state().setSettings(settings);
    EXPECT_EQ(model.windows().preferredScreen(), mainScreen);
}

TEST_F(Windows, TheQuickTerminalIsSearchedLastAndTheKeyWindowFallsBackToTheLast) {
    AppModel& model = makeModel();
    // This tab goes into both the quick terminal and the first window, so its pane can be found in
    // two places and the result reveals the search order.
    const TabModel shared = shellTab();
    const TabModel quickOnly = shellTab();
    model.setQuickTerminal(std::make_unique<CountingQuickTerminal>(std::vector<TabModel>{shared, quickOnly}));
    WindowState* first = model.windows().openWindow(std::vector<TabModel>{shared});
    WindowState* second = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    EXPECT_EQ(model.windows().windowContaining(shared.panes.front().id), first);
    EXPECT_EQ(model.windows().windowContaining(quickOnly.panes.front().id), model.quickTerminal()->state());
    EXPECT_EQ(model.windows().windowContaining(PaneID::random()), nullptr);
    // No controller is key or main yet, so the window opened last stands in.
    EXPECT_EQ(model.windows().keyWindowState(), second);
    // The flags are raised one after the other to show the ranking: a main window beats the last
    // one, and a key window beats a main one that is still flagged.
    controllers.front()->main = true;
    EXPECT_EQ(model.windows().keyWindowState(), first);
    controllers.back()->key = true;
    EXPECT_EQ(model.windows().keyWindowState(), second);
}

// Starts `sleep 30` in every pane's shell and samples until each session is busy with it.
bool runSleepIn(AppModel& model, const std::vector<PaneID>& panes) {
    for (const PaneID& pane : panes) {
        model.panes().startIfNeeded(pane);
        // The carriage return acts as the Enter key; without it the command would sit unexecuted
        // on the shell's input line.
        model.panes().session(pane)->send("sleep 30\r");
    }
    return waitUntil([&] {
        // Sampling is part of the condition so that each attempt looks at fresh process state.
        model.panes().sampleSessions();
        for (const PaneID& pane : panes) {
            const TerminalSession* session = model.panes().session(pane);
            // Being busy is not enough, since a shell may be running something from its start-up
            // files. The name must match too, because later checks expect it in the question's
            // text.
            if (!session->isBusy() || session->foregroundProcessName() != "sleep")
                return false;
        }
        return true;
    });
}

TEST_F(Windows, ClosingAWindowWithBusySessionsAsksAndADeclineChangesNothing) {
    AppModel& model = makeModel();
    // The command is the session itself here, so nothing has to be typed into a shell.
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{
        tabOf(SessionKind::command("sleep 30")), tabOf(SessionKind::command("sleep 30"))});
    const std::vector<PaneID> panes = window->allPanes();
    for (const PaneID& pane : panes)
        model.panes().startIfNeeded(pane);
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return model.panes().session(panes[0])->foregroundProcessName() == "sleep" &&
               model.panes().session(panes[1])->foregroundProcessName() == "sleep";
    }));

    answer = false;
    // `false` means the user has not confirmed yet, so the busy sessions lead to a question. The
    // decline must leave the window and both sessions in place.
    model.windows().closeWindow(*window, false);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Close this window?");
    // The close question names a program once per session, hence "sleep, sleep"; the quit question
    // further down names it once.
    EXPECT_EQ(questions[0].message,
              "2 session(s) are still running (sleep, sleep). Closing the window ends them.");
    EXPECT_EQ(questions[0].button, "Close Window");
    EXPECT_EQ(model.windows().list().size(), 1u);
    EXPECT_EQ(model.panes().sessions().size(), 2u);

    // Read before the close, because the session is gone afterwards. The check at the end sends
    // signal 0, which delivers nothing and only tests whether the process exists; an ended but
    // unreaped process still counts as existing, so it has to be reaped as well.
    const auto pid = model.panes().session(panes[0])->pid();
    ASSERT_TRUE(pid);
    answer = true;
    QSignalSpy removed(&model.windows(), &AppWindows::windowRemoved);
    // Taken while the window is open and read after its removal, so the recorder has to outlive
    // the window.
    RecordingController* controller = controllers.front();
    model.windows().closeWindow(*window, false);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_TRUE(model.windows().list().empty());
    EXPECT_TRUE(model.panes().sessions().empty());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(controller->closes, 1);
    EXPECT_TRUE(controller->closedWithoutPrompt);
    // The hang-up ends the process.
    EXPECT_TRUE(waitUntil([&] { return ::kill(*pid, 0) != 0; }));
}

TEST_F(Windows, ClosingConfirmedOrWithConfirmationOffAsksNothing) {
    AppModel& model = makeModel();
    WindowState* first = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    WindowState* second = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    // Both windows must be busy first. With idle shells, silence would not show that the confirmed
    // flag or the setting was what prevented the question.
    ASSERT_TRUE(runSleepIn(model, first->allPanes()));
    ASSERT_TRUE(runSleepIn(model, second->allPanes()));
    // The first window skips the question through its argument, the second through the setting
    // while its argument is still `false`.
    model.windows().closeWindow(*first, true);
    AppSettings settings = model.state().settings();
    settings.confirmCloseRunning = false;
    model.state().setSettings(settings);
    model.windows().closeWindow(*second, false);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(model.windows().list().empty());
}

TEST_F(Windows, AWindowGoneWhileTheQuestionWaitedIsLeftAloneAndANestedQuestionAnswersNo) {
    // Empty until one of the callbacks runs. An empty optional does not equal `false`, so the
    // later comparison also proves that the cancel callback was called.
    std::optional<bool> nestedAnswer;
    // Replaces the fixture's way of answering and runs inside `closeWindow`. `model` in this body
    // is the fixture's member, reached through `this`, not the local reference declared below.
    environment.ask = [this, &nestedAnswer](const Question& question) {
        // While the question waits, another question comes and the window goes another way.
        Question nested;
        nested.title = "Nested?";
        nested.confirmButton = "Yes";
        nested.onConfirmed = [&nestedAnswer] { nestedAnswer = true; };
        nested.onCancelled = [&nestedAnswer] { nestedAnswer = false; };
        // The first question is still unanswered here, so this one is answered no without reaching
        // the handler. If it did reach it, the handler would call itself without end.
        model->ask(std::move(nested));
        // Removes the window before the yes arrives, so the close resumes for a window that is no
        // longer listed. One recorded close at the end shows that it was not closed a second time.
        model->windows().removeWindow(*model->windows().list().front());
        question.answer(true);
    };
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    ASSERT_TRUE(runSleepIn(model, window->allPanes()));
    model.windows().closeWindow(*window, false);
    EXPECT_EQ(nestedAnswer, false);
    EXPECT_TRUE(model.windows().list().empty());
    EXPECT_EQ(controllers.front()->closes, 1);
}

TEST_F(Windows, QuittingWithBusySessionsAsksOnceNamingEachProgramOnce) {
    AppModel& model = makeModel();
    WindowState* first = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    WindowState* second = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    ASSERT_TRUE(runSleepIn(model, first->allPanes()));
    ASSERT_TRUE(runSleepIn(model, second->allPanes()));

    answer = false;
    EXPECT_FALSE(quitGoesOn(model));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, "Quit Ravlen?");
    // Both sessions count, but their shared program name appears once.
    EXPECT_EQ(questions[0].message, "2 session(s) are still running (sleep). Quitting ends them.");
    EXPECT_EQ(questions[0].button, "Quit");
    answer = true;
    EXPECT_TRUE(quitGoesOn(model));

    AppSettings settings = model.state().settings();
    settings.confirmQuitRunning = false;
    model.state().setSettings(settings);
    // Cleared so that the final check sees only questions from the quit with confirmation turned
    // off.
    questions.clear();
    EXPECT_TRUE(quitGoesOn(model));
    EXPECT_TRUE(questions.empty());
}

TEST_F(Windows, TerminatingAllSessionsEndsTheirProcesses) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab()});
    ASSERT_TRUE(runSleepIn(model, window->allPanes()));
    model.terminateAllSessions();
    EXPECT_TRUE(model.isTerminating());
    // The condition holds whether ended sessions stay in the map or are dropped from it.
    EXPECT_TRUE(waitUntil([&] {
        for (const auto& [pane, session] : model.panes().sessions()) {
            if (session->status().isRunning())
                return false;
        }
        return true;
    }));
}

TEST_F(Windows, TenAutosaveRequestsWriteOnceEightHundredMillisecondsAfterTheFirst) {
    AppModel& model = makeModel();
    model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const auto lastSession = data() / "last-session.json";
    // Requests come at 0, 30, ... 270 ms and the clock ends at 300 ms. A delay restarted by each
    // request would end at 1070 ms; one counted from the first ends at 800 ms.
    for (int request = 0; request < 10; ++request) {
        model.windows().scheduleAutosave();
        scheduler.advance(std::chrono::milliseconds(30));
    }
    EXPECT_FALSE(lastSessionWritten());
    // Brings the clock to 799 ms, one short of the write, so the next single millisecond pins the
    // exact moment.
    scheduler.advance(std::chrono::milliseconds(800 - 300 - 1));
    EXPECT_FALSE(lastSessionWritten());
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(lastSessionWritten());
    const auto writtenAt = std::filesystem::last_write_time(lastSession);
    scheduler.advance(std::chrono::seconds(5));
    // Waits for pending writes to finish, so a second write could not slip in after the time
    // stamps are compared.
    model.state().waitForLastSessionWrites();
    EXPECT_EQ(std::filesystem::last_write_time(lastSession), writtenAt);
    EXPECT_FALSE(model.windows().autosaveScheduled());

    const auto saved = model.state().stores().lastSession.load().value();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Last Session");
    ASSERT_EQ(saved->windows.size(), 1u);
    EXPECT_EQ(saved->windows[0].id, model.windows().list().front()->id());
    EXPECT_EQ(saved->windows[0].frame, controllers.front()->frame());

    // Removed so that the file's presence can show whether private mode wrote anything.
    std::filesystem::remove(lastSession);
    AppSettings settings = model.state().settings();
    settings.privateMode = true;
    model.state().setSettings(settings);
    model.windows().scheduleAutosave();
    scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(lastSessionWritten());
}

TEST_F(Windows, AFleetOpeningInStepsIsSavedOnceItHasOpenedAndAQuitMeanwhileSavesWhatIsOpen) {
    AppModel& model = makeModel();
    model.windows().openWindow(std::vector<TabModel>{shellTab()});
    // With no pause between steps, `processEvents` can carry the opening forward while `scheduler`
    // controls only the save delay.
    model.windows().setStepTime(std::chrono::milliseconds(0));
    // Counts panes in the stored file. It dereferences the loaded session directly, so it may be
    // called only once a session has been written.
    const auto savedPanes = [&] {
        std::size_t panes = 0;
        const auto saved = model.state().stores().lastSession.load().value();
        for (const WindowModel& window : saved->windows)
            for (const TabModel& tab : window.tabs)
                panes += tab.panes.size();
        return panes;
    };
    const auto openPanes = [&] {
        std::size_t panes = 0;
        for (const WindowState* window : model.windows().list())
            panes += window->allPanes().size();
        return panes;
    };
    std::vector<SessionKind::Ssh> hosts;
    for (int host = 1; host <= 60; ++host)
        hosts.push_back({"host" + std::to_string(host), std::nullopt});

    // Each step asks for a save; the debounce passes between the steps, yet nothing is written until the
    // last tab is in, and then once.
    model.windows().openPreset(WorkspacePreset::sshFleet, hosts, {}, nullptr);
    WindowState* fleet = model.windows().list().back();
    int steps = 0;
    // The bound of 100 ends the loop if the opening stalls, and the assertion after it then fails
    // instead of the test hanging.
    while (model.windows().isOpeningInSteps(*fleet) && steps < 100) {
        QCoreApplication::processEvents();
        ++steps;
        // Leaves before the clock moves, so the save requested by the last step is still pending
        // for the checks below.
        if (!model.windows().isOpeningInSteps(*fleet))
            break;
        // 900 ms is longer than the 800 ms delay, so a save that ignored the unfinished opening
        // would be written here.
        scheduler.advance(std::chrono::milliseconds(900));
        EXPECT_FALSE(lastSessionWritten()) << "written while opening, step " << steps;
    }
    ASSERT_FALSE(model.windows().isOpeningInSteps(*fleet));
    // At least three steps means the check for an early write ran at least twice.
    EXPECT_GE(steps, 3);
    EXPECT_TRUE(model.windows().autosaveScheduled());
    scheduler.advance(std::chrono::milliseconds(800));
    ASSERT_TRUE(lastSessionWritten());
    EXPECT_EQ(savedPanes(), openPanes());
    EXPECT_EQ(savedPanes(), 61u);

    // A quit saves at once what is open, though the fleet's last tabs have not come yet.
    model.windows().openPreset(WorkspacePreset::sshFleet, hosts, {}, nullptr);
    WindowState* second = model.windows().list().back();
    QCoreApplication::processEvents();
    ASSERT_TRUE(model.windows().isOpeningInSteps(*second));
    // Writes without the clock being advanced. The full total would be 61 + 60 = 121 panes, so a
    // smaller count proves that the save happened partway through the opening.
    model.windows().saveLastSession();
    EXPECT_EQ(savedPanes(), openPanes());
    EXPECT_LT(savedPanes(), 121u);
}

TEST_F(Windows, AFullScreenWindowIsSavedWithItsEarlierFrame) {
    screens = {mainScreen};
    AppModel& model = makeModel();
    model.windows().openWindow(std::vector<TabModel>{shellTab()}, std::nullopt, std::nullopt, std::nullopt,
                               WindowID::random(), true);
    RecordingController* controller = controllers.front();
    ASSERT_TRUE(controller->fullScreen);
    // Plays the part of the platform stretching a full-screen window over the display. The
    // snapshot must hold the frame from before this, or leaving full screen after a restore would
    // have no smaller frame to return to.
    controller->setFrame(mainScreen.frame, false);
    const WorkspaceSnapshot snapshot = model.windows().currentSnapshot("Saved");
    ASSERT_EQ(snapshot.windows.size(), 1u);
    EXPECT_TRUE(snapshot.windows[0].isFullScreen);
    EXPECT_EQ(snapshot.windows[0].frame, controller->beforeFullScreen);
    ASSERT_TRUE(snapshot.windows[0].screen);
    EXPECT_EQ(snapshot.windows[0].screen->displayID, 7u);
}

} // namespace
} // namespace ravlen::testing
