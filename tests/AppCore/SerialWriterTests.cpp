#include "AppCore/SerialWriter.h"
#include "ReadGate.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ravlen {
namespace {

using testing::waitUntil;

// What the writes did, in order, from whichever thread did them.
struct WriteLog {
    std::vector<int> written() {
        std::lock_guard guard(lock);
        return writes;
    }
    void add(int write) {
        std::lock_guard guard(lock);
        writes.push_back(write);
    }
    void clear() {
        std::lock_guard guard(lock);
        writes.clear();
    }
    std::mutex lock; // guards writes
    std::vector<int> writes;
    std::atomic<int> held{0}; // writes begun and waiting at their gate
};

// A write that records itself once the gate opens (or after ten seconds): as slow as the test makes it.
auto heldWrite(std::shared_ptr<WriteLog> log, std::shared_ptr<testing::ReadGate> gate, int write) {
    return [log, gate, write] {
        ++log->held;
        gate->pass(std::stop_token{});
        log->add(write);
        return write;
    };
}

auto quickWrite(std::shared_ptr<WriteLog> log, int write) {
    return [log, write] {
        log->add(write);
        return write;
    };
}

// Opens the gate from another thread after a while, as a slow disk ends a write the GUI thread waits for.
std::jthread openLater(std::shared_ptr<testing::ReadGate> gate) {
    return std::jthread([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate->open();
    });
}

// A writer whose writes and answers the test records, its first write held at a gate the test opens.
class SerialWriterTest : public ::testing::Test {
protected:
    // Hands over a write held at the gate and returns once it has begun, so that the next one waits.
    void holdFirstWrite(SerialWriter& held, int write) {
        held.hand(heldWrite(log, gate, write), deliver);
        ASSERT_TRUE(waitUntil([&] { return log->held == 1; }));
    }

    QObject owner;
    SerialWriter writer{&owner};
    std::shared_ptr<WriteLog> log = std::make_shared<WriteLog>();
    std::shared_ptr<testing::ReadGate> gate = std::make_shared<testing::ReadGate>();
    std::vector<int> delivered;
    std::function<void(int)> deliver = [this](int answer) { delivered.push_back(answer); };
};

TEST_F(SerialWriterTest, AHandedWriteRunsOffTheGuiThreadAndItsAnswerComesBackToIt) {
    std::atomic<Qt::HANDLE> writingThread = nullptr;
    bool deliveredOnGuiThread = true;

    writer.hand(
        [this, &writingThread] {
            writingThread = QThread::currentThreadId();
            gate->pass(std::stop_token{});
            log->add(1);
            return 1;
        },
        [&](int answer) {
            deliveredOnGuiThread = deliveredOnGuiThread && QThread::currentThread() == owner.thread();
            delivered.push_back(answer);
        });
    // The caller is back while the write is still held.
    EXPECT_TRUE(log->written().empty());
    ASSERT_TRUE(waitUntil([&] { return writingThread != nullptr; }));
    EXPECT_NE(writingThread.load(), QThread::currentThreadId());
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return !delivered.empty(); }));
    EXPECT_EQ(delivered, std::vector<int>{1});
    EXPECT_TRUE(deliveredOnGuiThread);
}

TEST_F(SerialWriterTest, TheNewestWaitingWriteWinsAndNothingOlderIsWrittenAfterIt) {
    holdFirstWrite(writer, 1);
    for (int write = 2; write <= 4; ++write)
        writer.hand(quickWrite(log, write), deliver);
    gate->open();
    writer.waitUntilWritten();
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(log->written(), (std::vector<int>{1, 4}));
    EXPECT_EQ(delivered, (std::vector<int>{1, 4}));

    // Handed over as fast as they come, whichever are dropped: in order, and the last one always written.
    gate->close();
    delivered.clear();
    log->clear();
    writer.hand(heldWrite(log, gate, 10), deliver);
    for (int write = 11; write <= 300; ++write) {
        writer.hand(quickWrite(log, write), deliver);
        if (write == 150)
            gate->open();
    }
    writer.waitUntilWritten();
    ASSERT_TRUE(waitUntil([&] { return !delivered.empty() && delivered.back() == 300; }));
    const std::vector<int> written = log->written();
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()) &&
                std::adjacent_find(written.begin(), written.end()) == written.end());
    EXPECT_EQ(written.back(), 300);
    EXPECT_TRUE(std::is_sorted(delivered.begin(), delivered.end()));
}

TEST_F(SerialWriterTest, AWriteMadeAtOnceDropsTheWaitingOneWaitsForTheRunningOneAndOutranksItsAnswer) {
    holdFirstWrite(writer, 1);
    writer.hand(quickWrite(log, 2), deliver);
    {
        auto opener = openLater(gate);
        writer.writeNow(quickWrite(log, 3), deliver);
    }
    EXPECT_EQ(log->written(), (std::vector<int>{1, 3}));
    EXPECT_EQ(delivered, std::vector<int>{3});
    // The first write's answer, posted before the one made at once was delivered, never lands after it.
    test::runFor(std::chrono::milliseconds(100));
    EXPECT_EQ(delivered, std::vector<int>{3});
    writer.hand(quickWrite(log, 4), deliver);
    writer.waitUntilWritten();
    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, (std::vector<int>{3, 4}));
}

TEST_F(SerialWriterTest, DestroyingItEndsTheRunningWriteDropsTheWaitingOneAndDeliversNothing) {
    {
        std::jthread opener;
        SerialWriter going(&owner);
        holdFirstWrite(going, 1);
        going.hand(quickWrite(log, 2), deliver);
        opener = openLater(gate);
        // The writer goes first, while its first write is still held.
    }
    EXPECT_EQ(log->written(), std::vector<int>{1});
    test::runFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(delivered.empty());
}

} // namespace
} // namespace ravlen
