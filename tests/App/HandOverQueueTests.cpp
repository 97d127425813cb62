/*
 * Checks how HandOverQueue takes requests and runs their steps, with a ManualScheduler as its
 * clock so that no test really waits. Steps made by recordingSteps write their names into a
 * vector, which then shows both what ran and in which order. An offer only queues; steps run when
 * the test advances the clock.
 */
#include "App/HandOverQueue.h"
#include "TerminalCore/ManualScheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen {
namespace {

using namespace std::chrono_literals;

// The steps hold a reference to record, which must outlive them; name and index are copied, since
// both are gone by the time a step runs.
std::vector<std::function<void()>> recordingSteps(std::vector<std::string>& record, const std::string& name,
                                                  std::size_t count) {
    std::vector<std::function<void()>> steps;
    for (std::size_t index = 0; index < count; ++index)
        steps.emplace_back([&record, name, index] { record.push_back(name + std::to_string(index)); });
    return steps;
}

TEST(HandOverQueue, ARequestThatDoesNotFitWholeIsRefusedWholeAndTheRestRunInOrder) {
    ManualScheduler clock;
    HandOverQueue queue(clock);
    std::vector<std::string> ran;
    ASSERT_TRUE(queue.offer(recordingSteps(ran, "a", HandOverQueue::maximumWaitingSteps - 2)));
    EXPECT_FALSE(queue.offer(recordingSteps(ran, "b", 3)));
    EXPECT_EQ(queue.waiting(), HandOverQueue::maximumWaitingSteps - 2);
    EXPECT_TRUE(queue.offer(recordingSteps(ran, "c", 2)));
    EXPECT_TRUE(ran.empty()); // nothing runs inside the call that offers it

    clock.advance(1h);
    ASSERT_EQ(ran.size(), HandOverQueue::maximumWaitingSteps);
    EXPECT_EQ(ran.front(), "a0");
    // The "a" steps fill the places up to maximumWaitingSteps - 3, so c0 comes right after them:
    // the refused "b" left no step behind.
    EXPECT_EQ(ran[HandOverQueue::maximumWaitingSteps - 2], "c0");
    EXPECT_EQ(ran.back(), "c1");
    EXPECT_EQ(queue.waiting(), 0u);
}

TEST(HandOverQueue, StepsKeepTheirPaceAndARequestArrivingInsideAStepWaitsItsTurn) {
    ManualScheduler clock;
    HandOverQueue queue(clock);
    std::vector<std::string> ran;
    bool offeredInside = false;
    ASSERT_TRUE(queue.offer({[&] {
        ran.push_back("first");
        // A window's first show can turn the event loop; a request answered there only queues.
        offeredInside = queue.offer(recordingSteps(ran, "inside", 2));
    }}));
    clock.advance(0ms);
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_TRUE(offeredInside);

    // Steps lie 250 ms apart: 249 ms after "first" nothing more has run, and one more millisecond
    // brings inside0.
    clock.advance(249ms);
    EXPECT_EQ(ran.size(), 1u);
    clock.advance(1ms);
    EXPECT_EQ(ran.size(), 2u);
    // After a quiet spell the next request starts at once.
    clock.advance(10s);
    // first, inside0 and inside1: the long advance ran the last step and left the queue empty.
    EXPECT_EQ(ran.size(), 3u);
    ASSERT_TRUE(queue.offer(recordingSteps(ran, "later", 1)));
    clock.advance(0ms);
    EXPECT_EQ(ran.back(), "later0");
}

} // namespace
} // namespace ravlen
