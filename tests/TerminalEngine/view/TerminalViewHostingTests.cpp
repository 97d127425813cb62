/*
 * Puts the terminal view through what a hosting application does to it: moving it between
 * containers, deleting it while another thread still feeds its engine, and connecting it to real
 * programs. In the shell tests key events become bytes that the receiver writes to a
 * pseudo-terminal, and the program's output comes back through the child's threads into the view's
 * engine. As that happens on other threads, the tests wait for a wanted screen or state with a
 * time limit before they go on.
 */
#include "PtyChild.h"
#include "ViewTestSupport.h"
#include "common/TemporaryDirectory.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace ravlen {
namespace {

using testing::feed;

TEST(TerminalViewHosting, MovingToAnotherContainerKeepsScrollbackAndReportsTheSizeAgain) {
    testing::application();
    testing::RecordingReceiver receiver;
    QWidget first;
    QWidget second;
    auto* view = new TerminalView(vt::TerminalOptions{}, TerminalView::defaultFont(), &first);
    view->setReportReceiver(&receiver);
    // Both containers and the view get the pixel size of a 30 by 10 grid, so the move itself gives
    // no reason for the grid to change.
    const QSize size = view->sizeForGrid(30, 10);
    first.resize(size);
    second.resize(size);
    view->resize(size);
    first.show();
    second.show();
    std::string lines;
    // 200 lines on 10 rows push about 190 into the history, well over the 150 asked for below.
    for (int line = 0; line < 200; ++line)
        lines += "scrollback line " + std::to_string(line) + "\r\n";
    feed(*view, lines);
    const std::string before = view->bufferText();
    const int history = view->terminal()->lock().historySize();
    ASSERT_GT(history, 150);
    // The grid stays 30 by 10, so a longer list, not a different value, is what shows a new report
    // after the move.
    const std::size_t reports = receiver.sizes.size();

    view->setParent(&second);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    view->show();
    ASSERT_TRUE(testing::waitUntil([&] { return receiver.sizes.size() > reports; }));
    EXPECT_EQ(receiver.sizes.back(), std::make_pair(30, 10));
    EXPECT_EQ(view->bufferText(), before);
    EXPECT_EQ(view->terminal()->lock().historySize(), history);

    // The same engine keeps working after the move.
    feed(*view, "after the move");
    EXPECT_NE(view->bufferText().find("after the move"), std::string::npos);
    view->setParent(nullptr);
    delete view;
}

TEST(TerminalViewHosting, OutputStillArrivingWhenTheViewGoesAwayIsHarmless) {
    testing::application();
    auto view = std::make_unique<TerminalView>();
    view->show();
    // This share keeps the engine alive once the view is gone; the feeder goes on using it.
    std::shared_ptr<vt::Terminal> terminal = view->terminal();
    std::atomic<bool> stop{false};
    std::atomic<int> chunks{0};
    std::thread feeder([&] {
        while (!stop) {
            terminal->feed("output from a program that is still running\r\n\a");
            ++chunks;
        }
    });
    // Waiting for 100 chunks makes sure the feeder is well under way when the view is deleted.
    ASSERT_TRUE(testing::waitUntil([&] { return chunks > 100; }));
    view.reset();
    const int atDeletion = chunks;
    // The engine lives on with its feeder; wake-ups for the deleted view go nowhere.
    ASSERT_TRUE(testing::waitUntil([&] { return chunks > atDeletion + 100; }));
    // Events still queued in this thread get their chance to run after the deletion.
    QCoreApplication::processEvents();
    stop = true;
    feeder.join();
    EXPECT_NE(terminal->bufferText().find("still running"), std::string::npos);
}

// The finished pieces together: bash on a real pseudo-terminal, typed into through key events, read back from
// the screen.
class ShellReceiver : public testing::RecordingReceiver {
public:
    // Not owned. Null until runInView sets it, so sizes reported while the view is first shown are
    // recorded but not forwarded.
    testing::PtyChild* child = nullptr;
    void send(std::string_view bytes, vt::SendKind kind) override {
        RecordingReceiver::send(bytes, kind);
        if (child)
            child->write(bytes);
    }
    void sizeChanged(int columns, int rows) override {
        RecordingReceiver::sizeChanged(columns, rows);
        if (child)
            child->resize(columns, rows);
    }
};

// Shows `view` focused, with a grid of the given size, and starts `argv` on a pseudo-terminal of that size
// whose output feeds the view's engine and which `receiver` writes the view's input to. Null when it cannot
// start.
std::unique_ptr<testing::PtyChild> runInView(TerminalView& view, ShellReceiver& receiver, int columns,
                                             int rows, const std::vector<std::string>& argv,
                                             const std::vector<std::string>& env) {
    view.setReportReceiver(&receiver);
    view.resize(view.sizeForGrid(columns, rows));
    view.show();
    QApplication::setActiveWindow(&view);
    view.setFocus();
    // The size is read back from the view after the resize, so the program starts with the grid
    // the view really has.
    std::unique_ptr<testing::PtyChild> child =
        testing::PtyChild::start(argv, env, view.columns(), view.rows(), view.terminal());
    // A failed start stores null here, which leaves forwarding off.
    receiver.child = child.get();
    return child;
}

bool screenShows(TerminalView& view, const std::string& text) {
    // Compares whole lines: a typed command that merely contains the text does not count as its
    // output.
    const std::vector<std::string> lines = testing::screenLines(view);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line == text; });
}

TEST(TerminalViewShell, BashRunsATypedCommandAndItsOutputAppearsOnTheScreen) {
    testing::application();
    ShellReceiver receiver;
    TerminalView view;
    std::unique_ptr<testing::PtyChild> child =
        runInView(view, receiver, 60, 12, {"/bin/bash", "--norc", "--noprofile", "-i"},
                  {"TERM=xterm-256color", "COLORTERM=truecolor", "PS1=ready$ ", "HISTFILE=/dev/null"});
    ASSERT_NE(child, nullptr);

    // Typing waits for the prompt, so the keys reach a shell that is ready to read them.
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            const auto lines = testing::screenLines(view);
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.starts_with("ready$"); });
        },
        10000))
        << view.bufferText();

    // The shell works out 6*7, so "result-42" cannot come from the echo of the typed line.
    QTest::keyClicks(&view, "echo result-$((6*7))");
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_TRUE(testing::waitUntil([&] { return screenShows(view, "result-42"); }, 10000))
        << view.bufferText();
    EXPECT_FALSE(receiver.bytesOfKind(vt::SendKind::typed).empty());

    // Colours from the program reach the cells.
    QTest::keyClicks(&view, "printf '\\033[31mred\\033[0m\\n'");
    QTest::keyClick(&view, Qt::Key_Return);
    // The echoed command is a longer line; a line of just "red" also shows that the colour
    // sequences were taken as colours, not text.
    ASSERT_TRUE(testing::waitUntil([&] { return screenShows(view, "red"); }, 10000)) << view.bufferText();

    QTest::keyClicks(&view, "exit");
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_TRUE(testing::waitUntil([&] { return child->exited(); }, 10000));
    // True for a normal exit, false when a signal ended the shell.
    EXPECT_TRUE(WIFEXITED(child->exitStatus()));
}

// less on a real pseudo-terminal: on its alternate screen a notch of the wheel moves the page, as the cursor
// keys do.
TEST(TerminalViewShell, TheWheelMovesThePageInLess) {
    if (!std::filesystem::exists("/usr/bin/less"))
        GTEST_SKIP() << "less is not installed";
    testing::application();
    test::TemporaryDirectory directory;
    std::string text;
    for (int line = 1; line <= 200; ++line)
        text += "line " + std::to_string(line) + "\n";
    const std::filesystem::path file = directory.write("long.txt", text);
    ShellReceiver receiver;
    TerminalView view;
    // env sets the variables over any the tests inherit; the user's own less options could change what it
    // shows.
    std::unique_ptr<testing::PtyChild> child =
        runInView(view, receiver, 40, 10,
                  {"/usr/bin/env", "-u", "LESS", "-u", "LESSOPEN", "-u", "LESSCLOSE", "TERM=xterm-256color",
                   "LESSHISTFILE=-", "/usr/bin/less", file.string()},
                  {});
    ASSERT_NE(child, nullptr);
    // Output already received is flushed first, so the line returned is up to date.
    const auto topLine = [&] {
        view.flushOutput();
        return testing::screenLines(view).front();
    };
    ASSERT_TRUE(
        testing::waitUntil([&] { return topLine() == "line 1" && screenShows(view, "line 9"); }, 10000))
        << view.bufferText();
    ASSERT_TRUE(view.terminal()->lock().modes().alternateScreen);
    const QImage before = testing::grab(view);

    const QPointF centre = view.cellRect(4, 10).center();
    // An angle of -120 is one notch down.
    QWheelEvent notchDown(centre, view.mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &notchDown);
    ASSERT_TRUE(testing::waitUntil([&] { return topLine() == "line 4"; }, 10000)) << view.bufferText();
    EXPECT_TRUE(testing::grab(view) != before) << "the page moved but the view shows the old one";

    QTest::keyClick(&view, Qt::Key_Q);
    ASSERT_TRUE(testing::waitUntil([&] { return child->exited(); }, 10000));
}

} // namespace
} // namespace ravlen
