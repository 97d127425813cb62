#pragma once
// Which body the git panel shows for the window's focused pane: a remote pane's message first (it is never
// looked up in the git-status model), then the repository holding the pane's directory, else a message.

#include "AppCore/GitContext.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace ravlen {

class AppModel;
class WindowState;

namespace GitPanelBody {

struct Remote {
    std::string host;
    bool operator==(const Remote&) const = default;
};
struct Repository {
    GitContext::Info info;
    bool operator==(const Repository&) const = default;
};
struct NotARepository {
    bool operator==(const NotARepository&) const = default;
};
struct NoSession {
    bool operator==(const NoSession&) const = default;
};
using Body = std::variant<Remote, Repository, NotARepository, NoSession>;

// What the focused pane gives: its remote host and its session's reported directory.
struct Focus {
    std::optional<std::string> remoteHost;
    std::optional<std::string> workingDirectory;
    bool operator==(const Focus&) const = default;
};

Focus focusOf(const WindowState& state, const AppModel& model);

using Lookup = std::function<std::optional<GitContext::Info>(const std::string& directory)>;
Body choose(const Focus& focus, const Lookup& lookup);

} // namespace GitPanelBody
} // namespace ravlen
