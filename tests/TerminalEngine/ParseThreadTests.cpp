// The parse thread between a pseudo-terminal's reader and the engine: order, steps, a bounded queue,
// stopping.

#include "ScreenHelpers.h"
#include "TerminalEngine/ParseThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace ravlen::vt {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// Polls `done` every millisecond for at most five seconds.
template <typename Condition> bool waitUntil(Condition done) {
    for (int tick = 0; tick < 5000; ++tick) {
        if (done())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(ParseThread, OutputPushedInPiecesIsParsedInOrderAndAStepRunsAfterIt) {
    auto terminal = std::make_shared<Terminal>(sized(40, 5, 100'000));
    ParseThread parser(terminal, 1024); // small, so the pushes below wait for the parser many times
    std::string output;
    for (int line = 0; line < 20'000; ++line)
        output += "line " + std::to_string(line) + "\r\n";
    // Pieces that cut lines, escape sequences and multi-byte characters anywhere.
    output += "\x1b[31mred\xE2\x82\xAC\x1b[0m";
    std::optional<std::string> seenByStep;
    for (std::size_t at = 0; at < output.size(); at += 37)
        parser.push(std::string_view(output).substr(at, 37));
    parser.then([&] { seenByStep = screenLines(*terminal)[4]; });
    parser.waitUntilParsed();
    ASSERT_TRUE(seenByStep.has_value());
    EXPECT_EQ(*seenByStep, "red\xE2\x82\xAC");
    EXPECT_EQ(screenLines(*terminal)[3], "line 19999");
    auto access = terminal->lock();
    EXPECT_EQ(access.historySize(), 20'000 - 4);
}

TEST(ParseThread, APushWaitsWhileTheQueueIsFullAndStoppingReleasesIt) {
    auto terminal = std::make_shared<Terminal>(sized(40, 5, 100));
    auto parser = std::make_unique<ParseThread>(terminal, 64);
    std::atomic<bool> pushed{false};
    std::optional<TerminalAccess> held(terminal->lock()); // the parser cannot parse while this is held
    // The reader pushes through a plain pointer: it ends before the destructor can (the destructor waits for
    // the batch in hand, which waits for `held`).
    std::thread reader([&pushed, raw = parser.get()] {
        for (int piece = 0; piece < 100; ++piece)
            raw->push(std::string(64, 'x'));
        pushed = true;
    });
    // The reader fills the queue and waits: a few pieces in, never all of them.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(pushed);

    // Stopping releases the waiting reader before the batch being parsed can finish.
    std::thread stopper([&] { parser.reset(); });
    EXPECT_TRUE(waitUntil([&] { return pushed.load(); }));
    held.reset();
    stopper.join();
    reader.join();
}

TEST(ParseThread, AStepHasRunWhenTheDestructorReturnsOrNeverRuns) {
    auto terminal = std::make_shared<Terminal>(sized(40, 5, 100));
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> started{0};
        std::atomic<int> finished{0};
        {
            ParseThread parser(terminal);
            parser.push("line\r\n");
            parser.then([&] {
                ++started;
                std::this_thread::sleep_for(2ms);
                ++finished;
            });
        }
        EXPECT_EQ(started.load(), finished.load());
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(started.load(), finished.load());
    }
}

} // namespace
} // namespace ravlen::vt
