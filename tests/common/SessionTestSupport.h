#pragma once
// Helpers for tests that run a real /bin/sh in a session.

#include "TerminalCore/ManualScheduler.h"
#include "TerminalCore/TerminalSession.h"
#include "common/TemporaryDirectory.h"
#include "common/WaitUntil.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ravlen::testing {

using test::TemporaryDirectory;
using test::waitUntil;

inline bool contains(const std::string& text, const std::string& needle) {
    return text.find(needle) != std::string::npos;
}

// How often `needle` occurs in `text`, overlapping occurrences each counted.
inline int occurrences(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// A session of /bin/sh with a plain prompt, and every event it signals.
struct ShellSession {
    explicit ShellSession(LaunchRequest request = LaunchRequest::shell("/bin/sh", false),
                          std::optional<std::string> directory = std::nullopt)
        : session(PaneID::random(), std::move(request), std::move(directory),
                  {{"PS1", "rv> "}, {"ENV", ""}, {"HISTFILE", ""}}, 1000, "0.1-test", scheduler) {
        QObject::connect(&session, &TerminalSession::userInputSent,
                         [this](const std::string& bytes) { tapped += bytes; });
        QObject::connect(&session, &TerminalSession::exited,
                         [this](PTYExitStatus status) { exits.push_back(status); });
        QObject::connect(&session, &TerminalSession::bellCountChanged, [this] { ++bells; });
        QObject::connect(
            &session, &TerminalSession::foregroundJobEnded,
            [this](const std::string& name, double seconds) { jobsEnded.emplace_back(name, seconds); });
    }

    bool startAndWaitForPrompt() {
        session.start();
        return session.status().isRunning() &&
               waitUntil([&] { return contains(session.bufferText(), "rv>"); });
    }

    // Prompts shown so far: the shell prints one only once a job has ended and it owns the terminal again.
    int promptCount() const { return occurrences(session.bufferText(), "rv>"); }

    bool waitForText(const std::string& needle, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return waitUntil([&] { return contains(session.bufferText(), needle); }, limit);
    }

    ManualScheduler scheduler;
    TerminalSession session;
    std::string tapped;
    std::vector<PTYExitStatus> exits;
    int bells = 0;
    std::vector<std::pair<std::string, double>> jobsEnded;
};

// The text of the line the shell's cursor is on.
inline std::string cursorLine(const TerminalSession& shell) {
    const std::string text = shell.bufferText();
    return text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
}

// Erases the shell's line and runs a marker, numbered by `markers` so that each call waits for its own:
// once it shows, the shell has acted on everything sent before.
inline bool settleShell(TerminalSession& shell, int& markers) {
    const std::string marker = "settled-" + std::to_string(++markers);
    shell.send("\x15"
               "echo " +
               marker + "\r");
    return waitUntil([&] { return contains(shell.bufferText(), marker + "\n"); });
}

} // namespace ravlen::testing
