/*
 * Checks that the manual clock moves only on advance, stopping at each due time on the way to run
 * that task.
 */
#include "TerminalCore/ManualScheduler.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ravlen {
namespace {

using namespace std::chrono_literals;

TEST(ManualScheduler, RunsDueTasksInOrderAtTheirOwnTime) {
    ManualScheduler scheduler;
    const Scheduler::WallTime start = scheduler.now();
    std::string log;
    auto context = std::make_unique<QObject>();
    scheduler.schedule(2s, nullptr,
                       [&] { log += "b@" + std::to_string((scheduler.now() - start) / 1s) + " "; });
    scheduler.schedule(1s, nullptr, [&] {
        log += "a@" + std::to_string((scheduler.now() - start) / 1s) + " ";
        // Due at 1.5 s, counted from the running task's own time, so the advance to 1.2 s leaves
        // it waiting.
        scheduler.schedule(500ms, nullptr, [&] { log += "a2 "; });
    });
    scheduler.schedule(1s, context.get(), [&] { log += "gone "; });
    // Destroying the context before the due time cancels its task.
    context.reset();

    scheduler.advance(1200ms);
    EXPECT_EQ(log, "a@1 ");
    scheduler.advance(5s);
    EXPECT_EQ(log, "a@1 a2 b@2 ");
    EXPECT_EQ(scheduler.now() - start, 6200ms);
    EXPECT_EQ(scheduler.pendingTasks(), 0u);
}

} // namespace
} // namespace ravlen
