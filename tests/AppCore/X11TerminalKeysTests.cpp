// The terminal's own scrolling keys on a real X server (run by tests/common/with-xvfb), pressed with
// xdotool as a user would: Shift with Page Up, Page Down, Home and End move through what an earlier
// command printed, and the program in the pane gets none of them; on the alternate screen, where there
// is no scrollback, they are the program's keys.

#include "CapturePanes.h"
#include "PaneWindow.h"

#include "Views/Panes/UserInputApplication.h"
#include "common/OffscreenApplication.h"
#include "common/Xdotool.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using test::xdotool;

struct X11TerminalKeys : ::testing::Test, ModelFixture {
    // A pane that runs `before` (after `seq 1 300`, whose lines fill the scrollback) and then copies
    // every byte it gets to a file, alone in a window with the keyboard.
    bool open(const std::string& before) {
        AppModel& model = makeModel();
        pane = capturingPane(bytes.file(), "seq 1 300; " + before);
        model.windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
        shown.emplace(model, pane.id);
        return shown->ready() && startCapturing(model, pane.id);
    }
    int scrolledBack() const { return shown->view->terminal()->lock().displayOffset(); }
    int scrollback() const { return shown->view->terminal()->lock().historySize(); }
    bool pressed(const QString& keys, int offset) {
        return xdotool({"key", keys}) && waitUntil([&] { return scrolledBack() == offset; });
    }

    Capture bytes{std::filesystem::path(folder.path()) / "captured"};
    PaneDescriptor pane;
    std::optional<PaneWindow> shown;
};

TEST_F(X11TerminalKeys, ShiftPageKeysScrollTheScrollbackAndSendNothingToTheProgram) {
    ASSERT_TRUE(open(""));
    const int page = shown->view->rows();
    ASSERT_GT(scrollback(), 2 * page);
    EXPECT_TRUE(pressed("shift+Prior", page));
    EXPECT_TRUE(pressed("shift+Prior", 2 * page));
    EXPECT_TRUE(pressed("shift+Next", page));
    EXPECT_TRUE(pressed("shift+Next", 0));
    EXPECT_TRUE(pressed("shift+Home", scrollback()));
    EXPECT_TRUE(pressed("shift+End", 0));
    EXPECT_EQ(bytes.next(*model, pane.id), "");
    // A key for the program takes the view back to the output.
    EXPECT_TRUE(pressed("shift+Prior", page));
    ASSERT_TRUE(xdotool({"key", "x"}));
    EXPECT_EQ(bytes.next(*model, pane.id), "x");
    EXPECT_EQ(scrolledBack(), 0);
}

TEST_F(X11TerminalKeys, OnTheAlternateScreenTheyAreTheProgramsKeys) {
    ASSERT_TRUE(open("printf \"\\033[?1049h\"; "));
    ASSERT_TRUE(xdotool({"key", "shift+Prior", "shift+Next", "shift+Home", "shift+End"}));
    EXPECT_EQ(bytes.next(*model, pane.id), "\x1b[5;2~\x1b[6;2~\x1b[1;2H\x1b[1;2F");
    EXPECT_EQ(scrolledBack(), 0);
}

} // namespace
} // namespace ravlen::testing

int main(int argc, char** argv) {
    // On the X server the wrapper started, not offscreen; key presses open a user-input scope as the
    // running application does.
    return ravlen::test::runOnPlatform<ravlen::UserInputApplication>(argc, argv);
}
