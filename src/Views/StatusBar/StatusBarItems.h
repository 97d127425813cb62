#pragma once
// What the status bar says about the focused pane, as data: which items show, in which order, with which
// icon, text, help text and colour. The view only draws this list.

#include "AppCore/CommandCompletion.h"
#include "TerminalCore/Scheduler.h"
#include "TerminalCore/SessionStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class TerminalSession;

namespace StatusBarItems {

enum class Tint { accent, secondary, warning };

struct Item {
    std::string symbol;
    std::string text;
    std::string help; // the tooltip; also names the item, as no two items share it
    Tint tint = Tint::secondary;
    bool operator==(const Item&) const = default;
};

// The observed fields of a session that the bar reads.
struct SessionFacts {
    SessionStatus status;
    std::optional<std::string> workingDirectory;
    std::optional<std::string> reportedRemoteHost;
    bool hasForegroundJob = false;
    std::optional<std::string> foregroundProcessName;
    std::optional<Scheduler::WallTime> foregroundSince;
    std::optional<std::uint64_t> residentBytes; // none without a resource sample
    double cpuLoad = 0;
    int columns = 80;
    int rows = 24;
};

SessionFacts factsOf(const TerminalSession& session);

struct Inputs {
    std::optional<SessionFacts> session; // none: no focused pane, or no session for it
    std::optional<std::string> remoteHost;
    std::optional<std::string> gitSummary;
    std::optional<CommandCompletion> completion;
    Scheduler::WallTime now;
    std::string homeFolder;
};

struct Content {
    bool blank = true;         // no session: nothing but the bar's height
    std::vector<Item> leading; // host, directory, git
    std::optional<Item> completion;
    std::vector<Item> trailing; // running task, its load, foreground program, process state, encoding, size
    bool operator==(const Content&) const = default;
};

Content compute(const Inputs& inputs);

// Load as a whole percentage, then the resident memory: "12% · 3.5 MB".
std::string loadAndMemory(double cpuLoad, std::uint64_t residentBytes);

} // namespace StatusBarItems
} // namespace ravlen
