// feed() on an I/O thread while the GUI side reads and collects reports.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ravlen::vt {
namespace {

using namespace testing;

TEST(TerminalThreads, FeedingWhileReadingIsSafe) {
    Terminal terminal(sized(40, 10, 200));
    std::atomic<bool> done{false};
    std::atomic<int> wakes{0};
    terminal.setWakeHandler([&] { ++wakes; });
    std::thread feeder([&] {
        for (int i = 0; i < 2000; ++i) {
            terminal.feed("\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) + (i % 10 == 0 ? "\x07" : "") + "\r\n");
        }
        done = true;
    });
    int bells = 0;
    std::vector<Cell> cells;
    for (int round = 0; round < 100000 && !done; ++round) {
        for (Report& item : terminal.takeReports()) bells += std::holds_alternative<report::Bell>(item);
        auto access = terminal.lock();
        access.copyRow(round % access.rows(), cells);
        (void)access.bufferText().size();
    }
    feeder.join();
    for (Report& item : terminal.takeReports()) bells += std::holds_alternative<report::Bell>(item);
    EXPECT_EQ(bells, 200);
    EXPECT_GE(wakes.load(), 1);
    EXPECT_EQ(screenLines(terminal)[8], "line 1999");
}

} // namespace
} // namespace ravlen::vt
