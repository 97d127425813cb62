/*
 * Runs calls under string keys on background threads and checks what comes back. An answer reaches
 * its deliver callback on the GUI thread through the event loop, so each test first waits for the
 * workers and then pumps events. A newer call or a stop under the same key silences the older
 * call, while other keys carry on.
 */
#include "AppCore/BackgroundCalls.h"
#include "ReadGate.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>
#include <vector>

namespace ravlen {
namespace {

using testing::waitUntil;

TEST(BackgroundCalls, AnswersArriveOnTheGuiThreadAndANewerCallSupersedesAnOlderOne) {
    QObject owner;
    BackgroundCalls calls(&owner);
    // Shared ownership: the worker's lambda holds its own copy, so the gate outlives either side.
    auto gate = std::make_shared<testing::ReadGate>();
    std::vector<std::string> delivered;
    bool onGuiThread = true;
    auto deliver = [&](std::string answer) {
        // Once false it stays false, so a single delivery on a wrong thread fails the test.
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        delivered.push_back(std::move(answer));
    };

    calls.run(
        "diff", [gate](std::stop_token stop) { return gate->pass(stop) ? "first" : "first, stopped"; },
        deliver);
    calls.run(
        "diff", [](std::stop_token) { return std::string("second"); }, deliver);
    calls.run(
        "other", [](std::stop_token) { return std::string("other"); }, deliver);
    EXPECT_TRUE(calls.isRunning("diff"));
    ASSERT_TRUE(BackgroundCalls::waitForAll(std::chrono::seconds(10)));
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    // The wait ends at two answers; this extra pass lets a wrongly delivered "first" show up.
    QCoreApplication::processEvents();

    EXPECT_TRUE(gate->sawStop());
    // The two keys are independent, so their answers may arrive in either order.
    std::sort(delivered.begin(), delivered.end());
    EXPECT_EQ(delivered, (std::vector<std::string>{"other", "second"}));
    EXPECT_TRUE(onGuiThread);
    EXPECT_FALSE(calls.isRunning("diff"));
}

TEST(BackgroundCalls, AStoppedCallDeliversNothing) {
    QObject owner;
    BackgroundCalls calls(&owner);
    auto gate = std::make_shared<testing::ReadGate>();
    int delivered = 0;
    calls.run(
        "status", [gate](std::stop_token stop) { return gate->pass(stop); }, [&](bool) { ++delivered; });
    calls.stop("status");
    EXPECT_FALSE(calls.isRunning("status"));
    ASSERT_TRUE(BackgroundCalls::waitForAll(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(gate->sawStop());
    EXPECT_EQ(delivered, 0);
}

} // namespace
} // namespace ravlen
