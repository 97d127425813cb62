// The sessions' and the windows' owners built on their own, with fakes for what the model would give
// them: each works without an application model.

#include "AppCore/AppState.h"
#include "AppCore/AppWindows.h"
#include "AppCore/PaneSessions.h"
#include "TerminalCore/ManualScheduler.h"
#include "TerminalCore/TerminalSession.h"
#include "common/RecordingController.h"
#include "common/TemporaryDirectory.h"
#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ravlen::testing {
namespace {

// What every owner reads: the settings of a temporary data folder, and a manual clock.
struct OwnerGround {
    // The environment is complete before the AppState is built from it, and only then are the
    // settings read, changed and handed back through setSettings. They are set here, in the
    // constructor, so an owner built on this ground already finds /bin/sh, not run as a login
    // shell.
    OwnerGround() {
        environment.locations = StoreLocations(folder.path() / "data");
        environment.secrets = std::make_shared<InMemorySecretStore>();
        environment.persists = false;
        environment.scheduler = &scheduler;
        environment.homeFolder = folder.path().string();
        state = std::make_unique<AppState>(environment);
        AppSettings settings = state->settings();
        settings.shellPath = "/bin/sh";
        settings.loginShell = false;
        state->setSettings(settings);
    }

    // The order of these fields matters. The environment holds a plain pointer to the scheduler,
    // and the state is built from the environment, so each is declared after what it uses.
    // Destruction runs the other way: the state goes first and the folder with its data last.
    test::TemporaryDirectory folder;
    ManualScheduler scheduler;
    AppEnvironment environment;
    std::unique_ptr<AppState> state;
};

// Each call draws a fresh id, and the session tests find a session again by that id alone.
PaneDescriptor localShellPane() {
    PaneDescriptor pane;
    pane.id = PaneID::random();
    pane.kind = SessionKind::localShell();
    return pane;
}

TEST(PaneSessionsAlone, MakesStartsAndDiscardsASessionAndHandsItsEventsToTheLookups) {
    OwnerGround ground;
    const PaneDescriptor pane = localShellPane();
    std::vector<std::pair<PaneID, std::string>> input;
    std::vector<std::string> asked;
    // The lambdas hold references to the pane and the two vectors, so those are declared first and
    // outlive the owner. The descriptor lookup knows one id and gives null for others; both window
    // lookups give null, so the session has to work with no window at all.
    PaneSessions panes(
        *ground.state, ground.environment, ground.scheduler,
        PaneSessions::Lookups{
            .descriptor = [&](const PaneID& id) { return id == pane.id ? &pane : nullptr; },
            .windowContaining = [](const PaneID&) -> WindowState* { return nullptr; },
            .activeWindow = []() -> WindowState* { return nullptr; },
            .userInput = [&](const PaneID& id, const std::string& bytes) { input.emplace_back(id, bytes); },
            .dropText = [](const PaneID&, const std::string&, double, double) {},
            .ask = [&](Question question) { asked.push_back(question.title); },
        });

    TerminalSession* session = panes.ensureSession(pane);
    ASSERT_NE(session, nullptr);
    // Asking again for the same pane must return the session already made, not a second one.
    EXPECT_EQ(panes.ensureSession(pane), session);
    // Making and starting are separate steps: ensureSession gives the object, and this call is
    // what the running status below depends on.
    panes.startIfNeeded(pane.id);
    EXPECT_TRUE(session->status().isRunning());

    // A paste is the user's input: it reaches the lookup that broadcasts it, with CR line ends.
    panes.sendPasteText("echo pasted\n", pane.id);
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0], std::make_pair(pane.id, std::string("echo pasted\r")));
    // A link of an unknown scheme is asked about through the alert lookup.
    panes.openLink("custom-scheme://thing");
    EXPECT_EQ(asked.size(), 1u);

    // A QPointer turns null when its object is destroyed, which the raw pointer cannot show. It
    // has to be taken before the discard, while the session surely exists.
    QPointer<TerminalSession> gone(session);
    panes.discardSession(pane.id);
    // The owner forgets the session at once, before the object itself is deleted.
    EXPECT_EQ(panes.session(pane.id), nullptr);
    EXPECT_TRUE(panes.sessions().empty());
    // Deleted on a later turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST(AppWindowsAlone, OpensAWindowWithItsSessionsAndClosesItDiscardingThem) {
    OwnerGround ground;
    std::vector<PaneID> made;
    std::vector<PaneID> discarded;
    std::vector<RecordingController*> controllers;
    int focusSteps = 0;
    AppWindows windows(
        *ground.state, ground.environment, ground.scheduler,
        AppWindows::Lookups{
            .ensureSession = [&](const PaneDescriptor& pane) -> TerminalSession* {
                // The id is noted and null is returned, so the window has to open without a real
                // session behind its pane.
                made.push_back(pane.id);
                return nullptr;
            },
            .session = [](const PaneID&) -> TerminalSession* { return nullptr; },
            .discardSession = [&](const PaneID& pane) { discarded.push_back(pane); },
            .quickTerminal = []() -> QuickTerminal* { return nullptr; },
            .makeController = [&](WindowState&, const Rect& frame) -> std::unique_ptr<WindowController> {
                auto controller = std::make_unique<RecordingController>(frame);
                // The plain pointer is taken before ownership passes to the caller, so the test
                // can still read the counters.
                controllers.push_back(controller.get());
                return controller;
            },
            .focusCurrentPane = [&](WindowState&) { ++focusSteps; },
            .forgetTab = [](const TabID&) {},
            .ask = [](Question question) { question.answer(false); },
        });
    std::vector<WindowID> removed;
    // Connected before anything opens or closes, so a removal signalled during closeWindow is
    // seen.
    QObject::connect(&windows, &AppWindows::windowRemoved,
                     [&](const WindowID& id) { removed.push_back(id); });

    WindowState* window = windows.openWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(windows.list().size(), 1u);
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0]->shows, 1);
    EXPECT_EQ(focusSteps, 1);
    ASSERT_EQ(made.size(), 1u);
    // The id passed to ensureSession must be that of a pane the window holds, or this lookup would
    // not lead back to it.
    EXPECT_EQ(windows.windowContaining(made[0]), window);

    RecordingController* controller = controllers[0];
    // Copied out before the close, since the window should not be read afterwards.
    const WindowID id = window->id();
    windows.closeWindow(*window, false); // nothing runs, so nothing is asked
    EXPECT_TRUE(windows.list().empty());
    // Equal lists mean the one pane made was discarded exactly once: a missed or a repeated
    // discard would change the length.
    EXPECT_EQ(discarded, made);
    EXPECT_EQ(controller->closes, 1);
    EXPECT_TRUE(controller->closedWithoutPrompt);
    EXPECT_EQ(removed, std::vector<WindowID>{id});
}

} // namespace
} // namespace ravlen::testing
