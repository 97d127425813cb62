// Typing into a broadcasting tab with real key presses (xdotool on the private X server of
// tests/common/with-xvfb): the panes' terminal views stand side by side in a plain window, each pane
// runs `cat` on a raw terminal into a file, and the files show what every pane received.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AppCore/BroadcastTestSupport.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Panes/UserInputApplication.h"
#include "common/OffscreenApplication.h"
#include "common/Xdotool.h"

#include <QHBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using test::xdotool;

// The panes' own terminal views in a window of their own, the source pane focused.
struct TypingWindow : CapturingWindow {
    bool show(std::size_t count, const std::vector<std::size_t>& exiting = {}) {
        if (!open(count, exiting))
            return false;
        auto* row = new QHBoxLayout(&frame);
        for (const PaneID& pane : panes)
            row->addWidget(&RavTerminalView::of(*model->panes().session(pane)));
        frame.resize(1200, 400);
        frame.show();
        frame.activateWindow();
        RavTerminalView* source = &RavTerminalView::of(session(0));
        return waitUntil([&] {
            if (!frame.isActiveWindow())
                return false;
            source->setFocus();
            return source->hasFocus();
        });
    }

    ~TypingWindow() {
        // The sessions keep their views; the window goes first.
        for (const PaneID& pane : panes) {
            if (TerminalSession* paneSession = model->panes().session(pane))
                RavTerminalView::of(*paneSession).setParent(nullptr);
        }
    }

    QWidget frame;
};

struct TypedCase {
    const char* name;
    std::size_t paneCount;
    std::vector<std::size_t> exiting;
    std::string line; // "$KEEP" stands for the path that must survive
    bool held;
    bool approve;
    std::string title;
    std::string description;
};

std::string withKeep(std::string line, const std::string& keep) {
    if (const auto at = line.find("$KEEP"); at != std::string::npos)
        line.replace(at, 5, keep);
    return line;
}

TEST(BroadcastTyping, LinesReachTheOtherPanesAsTypedAndHeldOnesWaitForTheAnswer) {
    // clang-format off
    const TypedCase cases[] = {
        {"harmless line", 3, {}, "echo hi", false, false, "", ""},
        {"destructive, approved", 3, {}, "rm -rf $KEEP", true, true, "Send this command to 2 other sessions?",
         "2 broadcast panes"},
        {"destructive, cancelled", 3, {}, "rm -rf $KEEP", true, false, "Send this command to 2 other sessions?",
         "2 broadcast panes"},
        {"one target", 2, {}, "rm -rf $KEEP", true, true, "Send this command to 1 other session?",
         "1 broadcast pane"},
        {"administrator rights", 3, {}, "sudo ls", true, true, "Send this command to 2 other sessions?",
         "2 broadcast panes"},
        {"caution only", 3, {}, "cat ~/.ssh/id_rsa", false, false, "", ""},
        {"blank line", 3, {}, "   ", false, false, "", ""},
        {"one target exited", 3, {2}, "rm -rf $KEEP", true, false, "Send this command to 1 other session?",
         "1 broadcast pane"},
    };
    // clang-format on
    for (const TypedCase& item : cases) {
        SCOPED_TRACE(item.name);
        TypingWindow fixture;
        ASSERT_TRUE(fixture.show(item.paneCount, item.exiting));
        fixture.broadcast();
        const std::string line = withKeep(item.line, fixture.keep());
        const RiskAssessment rating = CommandRiskAnalyzer::assess(line, false);
        if (std::string(item.name) == "caution only") {
            ASSERT_EQ(rating.level, RiskLevel::caution); // the case still tests what it says
        }

        std::vector<std::size_t> targets;
        for (std::size_t index = 1; index < item.paneCount; ++index) {
            if (std::find(item.exiting.begin(), item.exiting.end(), index) == item.exiting.end())
                targets.push_back(index);
        }
        ASSERT_TRUE(xdotool({"type", "--delay", "5", "--", QString::fromStdString(line)}));
        // Each key reaches the others the moment it is typed.
        EXPECT_EQ(fixture.received(0, line), line);
        for (std::size_t target : targets)
            EXPECT_EQ(fixture.received(target, line), line) << "pane " << target;

        ASSERT_TRUE(xdotool({"key", "Return"}));
        EXPECT_EQ(fixture.received(0, line + "\r"), line + "\r");
        std::string expected = line + "\r";
        if (item.held) {
            ASSERT_TRUE(waitUntil([&] { return fixture.confirmation().has_value(); }));
            const CommandConfirmation confirmation = *fixture.confirmation();
            EXPECT_EQ(confirmation.title, item.title);
            EXPECT_EQ(confirmation.targetDescription, item.description);
            EXPECT_EQ(confirmation.proposal.text, line);
            if (item.approve) {
                confirmation.onApproved(fixture.approval(confirmation));
            } else {
                confirmation.onCancelled();
                expected = line + "\x15";
            }
            fixture.window->setSheet(std::nullopt);
        } else {
            EXPECT_FALSE(fixture.window->sheet());
        }
        for (std::size_t target : targets)
            EXPECT_EQ(fixture.received(target, expected), expected) << "pane " << target;
    }
}

TEST(BroadcastTyping, ATabWhoseOtherPanesExitedMirrorsNothingAndTracksNothing) {
    TypingWindow fixture;
    ASSERT_TRUE(fixture.show(3, {1, 2}));
    fixture.broadcast();
    const std::string line = "rm -rf " + fixture.keep();
    ASSERT_TRUE(xdotool({"type", "--delay", "5", "--", QString::fromStdString(line)}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_EQ(fixture.received(0, line + "\r"), line + "\r");
    EXPECT_FALSE(fixture.window->sheet());
    ASSERT_TRUE(fixture.model->broadcast().lineTrackers().contains(fixture.tab()));
    EXPECT_EQ(fixture.model->broadcast().lineTrackers().at(fixture.tab()).pending(), "");
    // Fed nothing: had it seen the letters, they would be its pending line now.
    ASSERT_TRUE(xdotool({"type", "--", "ab"}));
    EXPECT_EQ(fixture.received(0, line + "\rab"), line + "\rab");
    EXPECT_EQ(fixture.model->broadcast().lineTrackers().at(fixture.tab()).pending(), "");
}

} // namespace
} // namespace ravlen::testing

int main(int argc, char** argv) {
    // On the X server the wrapper started, not offscreen; key presses open user-input scopes as in the
    // application, and waits turn the event loop.
    return ravlen::test::runOnPlatform<ravlen::UserInputApplication>(argc, argv);
}
