#include "TerminalCore/BroadcastLineTracker.h"

#include "VisibleBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen::BroadcastGuard {
namespace {

using testing::visible;

TEST(LineTracker, TracksEditingAndReportsEveryCompletedLine) {
    struct Case {
        std::vector<std::string> chunks; // all but the last prepare the buffer
        std::vector<std::string> lines;  // lines completed by the last chunk
        std::string pending;             // the buffer afterwards
    };
    const std::vector<Case> cases{
        {{"ls -la\bh\r"}, {"ls -lh"}, ""},
        {{"git commit amend", "\x17"}, {}, "git commit "},
        {{"git commit amend", "\x17", "\x17"}, {}, "git "},
        {{"echo  ", "\x17"}, {}, ""},
        {{"one\rtwo\r"}, {"one", "two"}, ""},
        {{"ls\r\n"}, {"ls", ""}, ""},
        {{"ec", "ho"}, {}, "echo"},
        {{"secret", "\x03"}, {}, ""},
        {{"secret", "\x15"}, {}, ""},
        {{"keep", "\x1b\x01\x1b\x1b\x02"}, {}, "keep"},
        {{"\x7f\b"}, {}, ""},
        {{"caf\xC3\xA9\r"}, {"caf\xC3\xA9"}, ""},
        // Escape sequences are keys, never text of the line.
        {{"ls\x1b[D\x1b[C -l\x1bOA\r"}, {"ls -l"}, ""},
        {{"\x1b[200~sudo rm -rf /tmp/x\rls\r\x1b[201~"}, {"sudo rm -rf /tmp/x", "ls"}, ""},
        {{"\x1b[200~echo a\r", "echo b\x1b[201~"}, {}, "echo b"},
        {{"ls\x1b", "[1;5", "D -a"}, {}, "ls -a"},
        {{"ls\x1b", "O", "B\r"}, {"ls"}, ""},
        {{"x\x1b"
          "bword"},
         {},
         "xword"},                     // Alt+b moves by a word in the shell; the key is not text
        {{"rm\x1b[12\r"}, {"rm"}, ""}, // a line break ends an unfinished sequence and still counts
        {{"\x1b[" + std::string(40, '1') + "x"}, {}, "11111111x"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& chunk : c.chunks)
            trace += "[" + visible(chunk) + "]";
        SCOPED_TRACE(trace);
        LineTracker tracker;
        LineTracker::Event last;
        for (const std::string& chunk : c.chunks)
            last = tracker.consume(chunk);
        EXPECT_EQ(last.lines, c.lines);
        EXPECT_EQ(last.isPassthrough(), c.lines.empty());
        EXPECT_EQ(tracker.pending(), c.pending);
    }
}

TEST(LineTracker, ResetForgetsTheLineAndAnOpenSequence) {
    LineTracker tracker;
    tracker.consume("half typed\x1b[");
    tracker.reset();
    EXPECT_EQ(tracker.pending(), "");
    EXPECT_EQ(tracker.consume("1\r").lines, std::vector<std::string>{"1"});
}

TEST(LineTracker, PendingReplacesInvalidUtf8) {
    LineTracker tracker;
    tracker.consume("a\xFF");
    EXPECT_EQ(tracker.pending(), "a\xEF\xBF\xBD");
}

} // namespace
} // namespace ravlen::BroadcastGuard
