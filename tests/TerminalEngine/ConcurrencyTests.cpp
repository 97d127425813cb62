// feed() on an I/O thread while the GUI side reads and collects reports.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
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
            terminal.feed("\x1b[3" + std::to_string(i % 8) + "mline " + std::to_string(i) +
                          (i % 10 == 0 ? "\x07" : "") + "\r\n");
        }
        done = true;
    });
    int bells = 0;
    std::vector<Cell> cells;
    for (int round = 0; round < 100000 && !done; ++round) {
        for (Report& item : terminal.takeReports())
            bells += std::holds_alternative<report::Bell>(item);
        auto access = terminal.lock();
        access.copyRow(round % access.rows(), cells);
        (void)access.bufferText().size();
    }
    feeder.join();
    for (Report& item : terminal.takeReports())
        bells += std::holds_alternative<report::Bell>(item);
    EXPECT_EQ(bells, 200);
    EXPECT_GE(wakes.load(), 1);
    EXPECT_EQ(screenLines(terminal)[8], "line 1999");
}

// A feeder calling feed() back to back with large chunks, and a reader taking the lock about once a
// frame: each lock is granted within the slice the feeder is parsing when it asks (and the one that
// may start between reading the count and asking). Measured in slices, so a loaded machine cannot
// make it fail; a plain mutex lets the feeder parse many slices before the reader gets in.
TEST(TerminalThreads, AReaderWaitsForOneParseSliceAtMost) {
    Terminal terminal(sized(120, 40, 10'000));
    std::string chunk;
    for (int line = 0; chunk.size() < 8 * Terminal::parseSliceBytes; ++line) {
        chunk += "\x1b[3" + std::to_string(line % 8) + "mline " + std::to_string(line) +
                 std::string(60, 'x') + "\r\n";
    }
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        while (!stop)
            terminal.feed(chunk);
    });
    // Between two locks the feeder parses a few slices, as it would between two frames.
    auto waitForSlices = [&](std::uint64_t count) {
        const std::uint64_t target = terminal.slicesParsed() + count;
        for (int spin = 0; spin < 10'000'000 && terminal.slicesParsed() < target; ++spin)
            std::this_thread::yield();
    };
    std::uint64_t longestWait = 0;
    std::vector<Cell> cells;
    for (int frame = 0; frame < 60; ++frame) {
        waitForSlices(3);
        const std::uint64_t before = terminal.slicesParsed();
        auto access = terminal.lock();
        longestWait = std::max(longestWait, terminal.slicesParsed() - before);
        access.copyRow(frame % access.rows(), cells);
    }
    stop = true;
    feeder.join();
    EXPECT_LE(longestWait, 2u);
    EXPECT_GT(terminal.slicesParsed(), 60u * 3u);
}

} // namespace
} // namespace ravlen::vt
