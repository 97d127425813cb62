/*
 * Turns a terminal session's state into the texts, icons and tints of the status bar. `factsOf`
 * copies what is needed out of the live session, and `compute` works from those facts and the
 * other inputs alone, the current time included, so it can run without a session object. It builds
 * a leading list and a trailing list, with the last command's completion kept apart from both.
 * Within a list, items stand in the order they are added.
 */
#include "Views/StatusBar/StatusBarItems.h"

#include "AppCore/Formatters.h"
#include "TerminalCore/TerminalSession.h"

#include <fmt/format.h>

namespace ravlen::StatusBarItems {

SessionFacts factsOf(const TerminalSession& session) {
    SessionFacts facts;
    facts.status = session.status();
    facts.workingDirectory = session.workingDirectory();
    facts.reportedRemoteHost = session.reportedRemoteHost();
    facts.hasForegroundJob = session.hasForegroundJob();
    facts.foregroundProcessName = session.foregroundProcessName();
    facts.foregroundSince = session.foregroundSince();
    // With no resource reading `residentBytes` stays empty, and `trailingItems` then leaves out
    // the CPU load along with the memory.
    if (session.resources())
        facts.residentBytes = session.resources()->residentBytes;
    facts.cpuLoad = session.cpuLoad();
    facts.columns = session.columns();
    facts.rows = session.rows();
    return facts;
}

// The load is a fraction, printed as a whole percentage: 0.5 gives "50%", and 1.5 gives "150%"
// because nothing limits it to 100.
std::string loadAndMemory(double cpuLoad, std::uint64_t residentBytes) {
    return fmt::format("{:.0f}% \u00B7 {}", cpuLoad * 100, Formatters::memory(residentBytes));
}

namespace {

std::vector<Item> leadingItems(const Inputs& inputs, const SessionFacts& session) {
    std::vector<Item> items;
    if (inputs.remoteHost) {
        items.push_back({"network", *inputs.remoteHost, "Remote host", Tint::accent});
    } else {
        items.push_back({"desktopcomputer", "local", "Local session", Tint::secondary});
    }
    // For a remote pane the local directory of the connecting process would mislead: only a directory
    // the remote shell reported is shown.
    const bool directoryShown =
        session.workingDirectory && (!inputs.remoteHost || session.reportedRemoteHost);
    if (directoryShown) {
        items.push_back({"folder", Formatters::abbreviate(*session.workingDirectory, inputs.homeFolder),
                         "Working directory", Tint::secondary});
    }
    if (inputs.gitSummary)
        items.push_back({"arrow.triangle.branch", *inputs.gitSummary, "Git branch", Tint::secondary});
    return items;
}

std::vector<Item> trailingItems(const Inputs& inputs, const SessionFacts& session) {
    std::vector<Item> items;
    const bool running = session.status.isRunning();
    // A job whose name is unknown does not count here: while the session runs, it falls to the
    // branch below and is shown as "shell". The elapsed time is added only when the start is
    // known.
    if (session.hasForegroundJob && session.foregroundProcessName) {
        std::string text = *session.foregroundProcessName;
        if (session.foregroundSince) {
            const double seconds =
                std::chrono::duration<double>(inputs.now - *session.foregroundSince).count();
            text += " \u00B7 " + Formatters::duration(seconds);
        }
        items.push_back({"gearshape.2", std::move(text), "Running task", Tint::accent});
        if (session.residentBytes) {
            items.push_back({"cpu", loadAndMemory(session.cpuLoad, *session.residentBytes),
                             "CPU and memory of the running task", Tint::secondary});
        }
    } else if (running) {
        items.push_back({"terminal", session.foregroundProcessName.value_or("shell"), "Foreground program",
                         Tint::secondary});
    }
    // Separate from the branches above, so a session that is not running shows its state even when
    // a foreground job is still listed in its facts.
    if (!running)
        items.push_back({"stop.circle", session.status.label(), "Process state", Tint::warning});
    items.push_back({"textformat", "UTF-8", "Encoding", Tint::secondary});
    items.push_back({"rectangle.dashed",
                     std::to_string(session.columns) + "\u00D7" + std::to_string(session.rows),
                     "Terminal size (columns \u00D7 rows)", Tint::secondary});
    return items;
}

} // namespace

Content compute(const Inputs& inputs) {
    Content content;
    // Both helpers take the facts by reference, so a missing session must return here, before the
    // dereference, leaving `content` with its default values.
    if (!inputs.session)
        return content;
    content.blank = false;
    content.leading = leadingItems(inputs, *inputs.session);
    if (inputs.completion) {
        content.completion =
            Item{"flag.checkered", Formatters::completion(*inputs.completion), "Last command", Tint::accent};
    }
    content.trailing = trailingItems(inputs, *inputs.session);
    return content;
}

} // namespace ravlen::StatusBarItems
