#pragma once
// Which body the git panel shows for the window's focused pane: a remote pane's message first (it is never
// looked up in the git-status cache), then what the cache knows of the pane's directory (its repository,
// a refusal to run git there, what failed when git read it, or nothing), else a message.

#include "AppCore/GitStatusCache.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace ravlen::GitPanelBody {

struct Remote {
    std::string host;
    bool operator==(const Remote&) const = default;
};
struct Repository {
    GitStatusCache::Info info;
    bool operator==(const Repository&) const = default;
};
// Git was not run for the directory; `reason` is the sentence that says why.
struct Refused {
    std::string reason;
    bool operator==(const Refused&) const = default;
};
// git failed to read the directory's status; `reason` is the sentence that says what failed.
struct Failed {
    std::string reason;
    bool operator==(const Failed&) const = default;
};
struct NotARepository {
    bool operator==(const NotARepository&) const = default;
};
struct NoSession {
    bool operator==(const NoSession&) const = default;
};
using Body = std::variant<Remote, Repository, Refused, Failed, NotARepository, NoSession>;

// What the focused pane gives: its remote host and its session's reported directory.
struct Focus {
    std::optional<std::string> remoteHost;
    std::optional<std::string> workingDirectory;
    bool operator==(const Focus&) const = default;
};

// What is known of a local directory: a Repository, Refused, Failed or NotARepository body.
using Lookup = std::function<Body(const std::string& directory)>;
Body choose(const Focus& focus, const Lookup& lookup);

} // namespace ravlen::GitPanelBody
