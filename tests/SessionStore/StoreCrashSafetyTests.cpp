#include "SampleStore.h"
#include "StoreTestFiles.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using storetest::Sample;
using storetest::sampleStore;
using test::TemporaryDirectory;

// A process killed at any instant of a save must leave either the old or the new file, never a torn one.
TEST(VersionedStoreCrashSafety, KillingASaveLoopNeverLeavesAnUnreadableFile) {
    TemporaryDirectory folder;
    const fs::path path = folder / "settings.json";
    const auto store = sampleStore(path);
    // Large enough that writing it takes a noticeable part of each save.
    const std::string title(256 * 1024, 'x');

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::int64_t count = 0; count < 100000; ++count) {
                (void)store.save(Sample{title, count});
            }
            ::_exit(0);
        }

        // Wait for the first save of this round (or of an earlier one), then a little more so the kill
        // lands at a different point of the loop each round.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the loop should still have been running";

        const LoadOutcome<Sample> outcome = store.load();
        ASSERT_TRUE(outcome.isLoaded())
            << (outcome.recoveredCase() ? outcome.recoveredCase()->reason : "missing");
        EXPECT_EQ(outcome.value()->title, title);
    }
}

} // namespace
} // namespace ravlen
