/*
 * Pits the two ways of saving the last session, at once and in the background, against each other
 * and against deletion, failure and a model that does not persist. The tests act through the app
 * state or the windows, let pending background writes end, then look at the stored session, the
 * file itself and the storage warnings. The rule throughout is that the latest action wins,
 * however long an earlier write takes.
 */
#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravlen::testing {
namespace {

// savedName and settle use the fixture's own model, so makeModel has to run first. The last test
// builds a separate model and therefore waits on that one directly.
class LastSessionSaves : public ::testing::Test, public ModelFixture {
protected:
    // One window of `tabs` shell tabs; a few thousand take a while to encode and write.
    static WorkspaceSnapshot session(const std::string& name, int tabs) {
        std::vector<TabModel> list;
        for (int tab = 0; tab < tabs; ++tab)
            list.push_back(shellTab("/home/user/project/" + std::to_string(tab)));
        // Identifiers are random on each call, so tests tell sessions apart by name.
        return WorkspaceSnapshot{Uuid::random(),
                                 name,
                                 {WindowModel::make(WindowID::random(), list)},
                                 std::chrono::system_clock::now()};
    }

    std::optional<std::string> savedName() const {
        const auto saved = model->state().stores().lastSession.load().value();
        return saved ? std::optional(saved->name) : std::nullopt;
    }

    // Lets every background write end and its outcome reach the state.
    void settle() const {
        // The order matters: the writes have to end before events are processed, because their
        // outcome reaches the state as an event. The other way round, a warning could still be
        // pending when a test looks.
        model->state().waitForLastSessionWrites();
        QCoreApplication::processEvents();
    }

    std::filesystem::path lastSession() const { return data() / "last-session.json"; }
};

TEST_F(LastSessionSaves, ASaveMadeAtOnceAfterABackgroundOneLeavesItsOwnSessionOnDisk) {
    AppModel& model = makeModel();
    // 1500 tabs make this write slow enough to be still going, most likely, when the one-tab save
    // follows.
    model.state().saveLastSessionInBackground(session("in the background", 1500));
    model.state().saveLastSession(session("at once", 1));
    EXPECT_EQ(savedName(), "at once");
    settle();
    // Extra time for a late write to show itself; the name is read a second time to prove that
    // nothing replaced the newer session.
    test::runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(savedName(), "at once");

    // The same through the windows: the autosave hands its snapshot over, a quit saves what is open then.
    model.windows().openWindow(std::vector<TabModel>{shellTab()});
    model.windows().scheduleAutosave();
    // Lets the autosave delay pass, which hands over a snapshot with one window. The second window
    // opens after that, so a file with one window would mean the older snapshot had won over the
    // direct save.
    scheduler.advance(std::chrono::milliseconds(800));
    model.windows().openWindow(std::vector<TabModel>{shellTab()});
    model.windows().saveLastSession();
    settle();
    const auto saved = model.state().stores().lastSession.load().value();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->windows.size(), 2u);
}

TEST_F(LastSessionSaves, AFailedBackgroundSaveWarnsAsOneMadeAtOnceAndALaterSuccessDropsTheWarning) {
    AppModel& model = makeModel();
    // A folder in the file's place is never replaced, so every save fails until it goes.
    std::filesystem::create_directories(lastSession());
    model.state().saveLastSession(session("at once", 1));
    // Kept to compare with the background failure, which must produce the very same warning.
    const std::vector<std::string> warnings = model.state().storageWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    std::filesystem::remove(lastSession());
    model.state().saveLastSession(session("at once", 1));
    ASSERT_TRUE(model.state().storageWarnings().empty());

    // The successful save left a regular file here, and a folder cannot be created where a file
    // stands.
    std::filesystem::remove(lastSession());
    std::filesystem::create_directories(lastSession());
    model.state().saveLastSessionInBackground(session("in the background", 1));
    // Needed before looking at the warnings: a background failure is unknown to the state until
    // its outcome is delivered.
    settle();
    EXPECT_EQ(model.state().storageWarnings(), warnings);
    std::filesystem::remove(lastSession());
    model.state().saveLastSessionInBackground(session("in the background", 1));
    settle();
    EXPECT_TRUE(model.state().storageWarnings().empty());
    EXPECT_EQ(savedName(), "in the background");
}

TEST_F(LastSessionSaves, ADeletedSessionIsNotPutBackByABackgroundWriteStillGoing) {
    struct Case {
        std::string name;
        std::function<void(AppState&)> remove;
    };
    const std::vector<Case> cases = {
        {"private mode turns on",
         [](AppState& state) {
             // Turning on private mode goes through the ordinary settings call; that the stored
             // session disappears is a side effect of the change.
             AppSettings settings = state.settings();
             settings.privateMode = true;
             state.setSettings(settings);
         }},
        {"the saved layout is deleted", [](AppState& state) { state.removeLastSession(); }},
    };
    for (const Case& item : cases) {
        AppModel& model = makeModel();
        // Saved at once so that a file surely exists to be deleted. Without it, the first check
        // could pass merely because the background write had not got that far.
        model.state().saveLastSession(session("earlier", 1));
        model.state().saveLastSessionInBackground(session("in the background", 1500));
        item.remove(model.state());
        // Checked twice: here the removal has to be done by the time the call returns, and after
        // settling the write that was under way must not have brought the file back.
        EXPECT_FALSE(std::filesystem::exists(lastSession())) << item.name;
        settle();
        test::runFor(std::chrono::milliseconds(100));
        EXPECT_FALSE(std::filesystem::exists(lastSession())) << item.name;
    }
}

TEST_F(LastSessionSaves, WithoutPersistingNeitherSaveWritesAnything) {
    // Set before the model is built, since the model is given the environment on construction.
    environment.persists = false;
    AppModel model(environment);
    model.state().saveLastSessionInBackground(session("in the background", 1));
    model.state().waitForLastSessionWrites();
    model.state().saveLastSession(session("at once", 1));
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.state().storageWarnings().empty());
    // Looks at the whole folder rather than the session file, so a stray temporary file would fail
    // the test too.
    EXPECT_TRUE(std::filesystem::is_empty(data()));
}

} // namespace
} // namespace ravlen::testing
