// Real `sleep` jobs in a shell pane, timed on the manual clock: the completion badge, its expiry, and
// the notification of a long job.

#include "ShellJobs.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using namespace std::chrono_literals;

// Stands in for the desktop's notification service: tests switch the authorization by hand,
// through the setAuthorized made public here, and read back what was posted.
class SwitchableNotifier final : public Notifier {
public:
    using Notifier::setAuthorized;
    // Left empty, so that a refresh leaves the value set by the test as it is.
    void refreshAuthorization() override {}
    // Answers on the caller's stack with the current value, so no test has to wait for a reply.
    void requestAuthorization(std::function<void(bool)> done) override { done(authorized()); }
    void post(const std::string& title, const std::string& body) override {
        posted.emplace_back(title, body);
    }
    // Title first, then body, in the order posted. Entries stay until a test clears them.
    std::vector<std::pair<std::string, std::string>> posted;
};

class Sampling : public ::testing::Test, public ModelFixture {
protected:
    // The notifier is in the environment before a test calls makeModel. The fixture keeps a
    // pointer to the same object, so a test can still change the authorization while its model
    // runs.
    Sampling() {
        notifier->setAuthorized(true);
        environment.notifier = notifier;
    }

    bool runJob(AppModel& model, const PaneID& pane, std::chrono::milliseconds duration) {
        return runSleepJob(model, scheduler, pane, duration);
    }

    // Returns a copy, which a test can hold and compare after the model has dropped or replaced
    // the badge. Empty when the pane has none.
    std::optional<CommandCompletion> badge(const AppModel& model, const PaneID& pane) const {
        const auto found = model.panes().completions().find(pane);
        return found == model.panes().completions().end() ? std::nullopt : std::optional(found->second);
    }

    std::shared_ptr<SwitchableNotifier> notifier = std::make_shared<SwitchableNotifier>();
};

TEST_F(Sampling, AJobOfTwoSecondsGetsABadgeThatGoesFourSecondsLater) {
    AppModel& model = makeModel();
    const PaneID pane = startShellPane(model);
    // Together with the 2000 ms job below, this puts the shortest job that earns a badge above 1.5
    // seconds and at two seconds at most.
    ASSERT_TRUE(runJob(model, pane, 1500ms));
    EXPECT_FALSE(badge(model, pane));

    ASSERT_TRUE(runJob(model, pane, 2000ms));
    const auto shown = badge(model, pane);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->name, "sleep");
    EXPECT_DOUBLE_EQ(shown->duration, 2.0);
    // One millisecond short of the four seconds, the badge must still be the same one; the next
    // millisecond removes it.
    scheduler.advance(3999ms);
    EXPECT_EQ(badge(model, pane), shown);
    scheduler.advance(1ms);
    EXPECT_FALSE(badge(model, pane));
}

TEST_F(Sampling, ANewerBadgeIsNotRemovedByTheOlderOnesExpiry) {
    AppModel& model = makeModel();
    const PaneID pane = startShellPane(model);
    ASSERT_TRUE(runJob(model, pane, 2000ms));
    const auto first = badge(model, pane);
    ASSERT_TRUE(first);
    // The second job ends two seconds after the first, while the first badge still shows.
    ASSERT_TRUE(runJob(model, pane, 2000ms));
    const auto second = badge(model, pane);
    ASSERT_TRUE(second);
    // Both jobs have the same name and length, so the ids have to tell the badges apart.
    EXPECT_NE(second->id, first->id);
    scheduler.advance(2000ms); // the first badge's time is up
    // Counted from the start of the first job, the badges appear at 2 s and 4 s and are due to go
    // at 6 s and 8 s. The clock now stands at 6 s.
    EXPECT_EQ(badge(model, pane), second);
    scheduler.advance(2000ms);
    EXPECT_FALSE(badge(model, pane));
}

TEST_F(Sampling, TheBadgeGoesAsSoonAsAnotherProgramTakesTheTerminal) {
    AppModel& model = makeModel();
    const PaneID pane = startShellPane(model);
    ASSERT_TRUE(runJob(model, pane, 2000ms));
    ASSERT_TRUE(badge(model, pane));

    // Well inside the badge's four seconds, the next program starts: the pane no longer names the one
    // that ended.
    TerminalSession* session = model.panes().session(pane);
    session->send("sleep 30\r");
    // The shell starts the program in real time, which the manual clock does not drive, so this
    // polls and takes a sample on each pass.
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return session->hasForegroundJob();
    }));
    // The test has not advanced the clock since the badge appeared, so expiry cannot be what
    // removed it.
    EXPECT_FALSE(badge(model, pane));
    // Ctrl+C ends the sleep, which would otherwise go on for its 30 seconds.
    session->send("\x03");
}

TEST_F(Sampling, LongJobsNotifyOnlyWhenEverySwitchAllowsIt) {
    // The defaults describe a job that may notify, with the app in the background. A row names
    // only what differs, in the order of the fields, as designated initializers require.
    struct Case {
        const char* name;
        std::chrono::milliseconds duration;
        bool notify = true;
        bool feedback = true;
        bool authorized = true;
        bool privateMode = false;
        bool inFront = false;
        std::optional<std::string> body; // the notification's, when one is posted
        bool badged = true;
    };
    // The limit itself counts as long: 10000 ms notifies, 9900 ms does not. From an hour on the
    // text drops the seconds: 3725 s is 1 h 2 m 5 s and reads "1h 2m".
    const Case cases[] = {
        {.name = "exactly the limit", .duration = 10000ms, .body = "Ran for 10s."},
        {.name = "just below it", .duration = 9900ms},
        {.name = "minutes", .duration = 65000ms, .body = "Ran for 1m 5s."},
        {.name = "hours", .duration = 3725000ms, .body = "Ran for 1h 2m."},
        {.name = "in front", .duration = 12000ms, .inFront = true},
        {.name = "no completion feedback",
         .duration = 12000ms,
         .feedback = false,
         .body = "Ran for 12s.",
         .badged = false},
        {.name = "private mode", .duration = 12000ms, .privateMode = true},
        {.name = "notifications off", .duration = 12000ms, .notify = false},
        {.name = "no notification server", .duration = 12000ms, .authorized = false},
    };
    AppModel& model = makeModel();
    const PaneID pane = startShellPane(model);
    // One model and one pane serve all the rows, so each row sets every switch again instead of
    // relying on the row before.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        AppSettings settings = model.state().settings();
        settings.notifyOnLongCommand = item.notify;
        settings.longCommandSeconds = 10;
        settings.completionFeedback = item.feedback;
        settings.privateMode = item.privateMode;
        model.state().setSettings(settings);
        notifier->setAuthorized(item.authorized);
        appActive = item.inFront;
        // Without this the second row, which expects no notification, would still find the one
        // from the first.
        notifier->posted.clear();
        model.panes().setCompletions({});

        ASSERT_TRUE(runJob(model, pane, item.duration));
        if (item.body) {
            ASSERT_EQ(notifier->posted.size(), 1u);
            EXPECT_EQ(notifier->posted.front().first, "sleep finished");
            EXPECT_EQ(notifier->posted.front().second, *item.body);
        } else {
            EXPECT_TRUE(notifier->posted.empty());
        }
        // Checked whether or not a notification was posted, because the two are independent: a job
        // in front gets a badge alone, and one without completion feedback a notification alone.
        EXPECT_EQ(badge(model, pane).has_value(), item.badged);
    }
}

TEST_F(Sampling, TheTickRisesEverySecondWithoutAnySession) {
    AppModel& model = makeModel();
    QSignalSpy ticks(&model.panes(), &PaneSessions::tickChanged);
    const auto before = model.panes().tick();
    model.panes().startTimer();
    scheduler.advance(3000ms);
    // Measured against the value read before the timer started, so the count need not begin at
    // zero.
    EXPECT_EQ(model.panes().tick(), before + 3);
    EXPECT_EQ(ticks.count(), 3);
}

// A sample due just after a key waits a moment, once, for the key's echo to reach the screen first.
TEST_F(Sampling, ASampleDueRightAfterAKeyWaitsOnceForItsEcho) {
    AppModel& model = makeModel();
    const PaneID pane = startShellPane(model);
    TerminalSession* session = model.panes().session(pane);
    ASSERT_NE(session, nullptr);
    const auto type = [&] { session->typeText(" "); };
    QSignalSpy ticks(&model.panes(), &PaneSessions::tickChanged);
    model.panes().startTimer();

    // Stops 10 ms before the first sample is due, so that the key falls just ahead of it.
    scheduler.advance(990ms);
    type();
    scheduler.advance(10ms); // the sample is due, 10 ms after the key
    EXPECT_EQ(ticks.count(), 0);
    scheduler.advance(29ms);
    EXPECT_EQ(ticks.count(), 0);
    // The sample due at 1000 ms comes at 1030 ms, 40 ms after the key.
    scheduler.advance(1ms);
    EXPECT_EQ(ticks.count(), 1);

    // Steady typing cannot hold the samples off: each waits once at most.
    for (int key = 0; key < 60; ++key) {
        type();
        scheduler.advance(20ms);
    }
    // Sixty keys 20 ms apart take the clock from 1030 to 2230 ms. One more sample falls due in
    // that time and must come through, although a key always came less than 40 ms before it.
    EXPECT_EQ(ticks.count(), 2);

    scheduler.advance(5000ms); // nobody types: one a second again
    // Two samples so far and five more seconds would make seven; the bound leaves room for one
    // fewer.
    EXPECT_GE(ticks.count(), 6);
}

} // namespace
} // namespace ravlen::testing
