/*
 * Queues calls for two context objects, destroys one before the event loop runs, and checks in a
 * shared log that the remaining calls run in order, each followed by the work it posted itself.
 */
#include "Views/Kit/TurnQueue.h"

#include "common/WaitUntil.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ravlen {
namespace {

TEST(TurnQueue, CallsRunInOrderEachOnATurnOfItsOwnAfterWhatTheLastOnePostedAndNotOnceTheirContextIsGone) {
    std::vector<std::string> ran;
    QObject context;
    auto gone = std::make_unique<QObject>();
    const auto queue = [&](QObject& owner, const std::string& name) {
        TurnQueue::enqueue(owner, [&ran, name] {
            ran.push_back(name);
            // What the call posts comes before the next call.
            QTimer::singleShot(0, [&ran, name] { ran.push_back(name + " posted"); });
        });
    };
    queue(context, "first");
    queue(*gone, "dropped");
    queue(context, "second");
    queue(context, "third");
    EXPECT_TRUE(ran.empty()) << "queued, not run at once";
    gone.reset();
    // Three remaining calls log two entries each, which makes six; an entry from the dropped call
    // would spoil the comparison below.
    ASSERT_TRUE(test::waitUntil([&] { return ran.size() == 6; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "first posted", "second", "second posted", "third",
                                             "third posted"}));
}

} // namespace
} // namespace ravlen
