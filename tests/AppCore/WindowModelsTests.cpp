/*
 * Checks two things the model keeps beside its windows: an assistant for each window, made on
 * request and dropped with it, and git information looked up by a pane's directory. The tests
 * compare object addresses and the model's own maps, so they see the state behind the answers as
 * well as the answers.
 */
#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

class WindowModels : public ::testing::Test, public ModelFixture {};

TEST_F(WindowModels, EachWindowHasOneAssistantThatGoesWithTheWindow) {
    AppModel& model = makeModel();
    WindowState* first = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    WindowState* second = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    // Copied before the removal, after which the window must not be read.
    const WindowID firstID = first->id();

    AssistantModel& assistant = model.assistant(*first);
    EXPECT_EQ(&model.assistant(*first), &assistant);
    EXPECT_NE(&model.assistant(*second), &assistant);
    EXPECT_EQ(model.assistants().size(), 2u);

    model.windows().removeWindow(*first);
    EXPECT_FALSE(model.assistants().contains(firstID));
    EXPECT_TRUE(model.assistants().contains(second->id()));
}

TEST_F(WindowModels, OnlyLocalPanesAskGitAboutTheirDirectory) {
    AppModel& model = makeModel();
    // Even a host at the loopback address counts as remote, since the session kind decides and not
    // the address.
    SSHHostProfile local;
    local.id = Uuid::random();
    local.label = "local";
    local.host = "127.0.0.1";
    model.state().setManualHosts({local});
    const std::string directory = folder.path().string();
    WindowState* window = model.windows().openWindow(
        std::vector<TabModel>{tabOf(SessionKind::ssh("local")), shellTab(directory)});

    // The summary alone would not tell a skipped question from a pending one, so the git model's
    // records are checked too.
    EXPECT_EQ(model.gitSummary(firstPane(*window, 0)), std::nullopt);
    EXPECT_TRUE(model.git().infos().empty());
    EXPECT_TRUE(model.git().missing().empty());
    EXPECT_FALSE(model.git().isReading(directory));

    // The local pane's directory is read; it is no repository, so nothing is shown.
    EXPECT_EQ(model.gitSummary(firstPane(*window, 1)), std::nullopt);
    // Reading happens in the background: the first answer is empty, and the directory joins the
    // missing ones later.
    EXPECT_TRUE(waitUntil([&] { return model.git().missing().contains(directory); }));
}

} // namespace
} // namespace ravlen::testing
