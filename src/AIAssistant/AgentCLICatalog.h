#pragma once
// The coding-agent command-line tools the application can start in a pane, and which of them are
// installed.

#include "Support/Json.h"
#include "Support/Result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct AgentCLI {
    std::string id;
    std::string displayName;
    std::vector<std::string> executableNames;
    bool operator==(const AgentCLI&) const = default;

    json::Json toJson() const;
    static json::JsonResult<AgentCLI> fromJson(const json::Json& value);
};

struct DetectedAgentCLI {
    AgentCLI cli;
    std::string executablePath;
    bool operator==(const DetectedAgentCLI&) const = default;
};

class AgentCLICatalog {
public:
    // Must be safe to call from any thread.
    using ExecutableTest = std::function<bool(const std::string& path)>;

    explicit AgentCLICatalog(std::vector<AgentCLI> clis, ExecutableTest isExecutable = isExecutableFile);

    static const std::vector<AgentCLI>& knownCLIs();
    static std::vector<std::string> directories(std::string_view path);
    // A regular file (symbolic links followed) that the user may execute.
    static bool isExecutableFile(const std::string& path);

    std::vector<DetectedAgentCLI> detect(const std::vector<std::string>& directories) const;

    const std::vector<AgentCLI>& clis() const { return clis_; }

private:
    std::vector<AgentCLI> clis_;
    ExecutableTest isExecutable_;
};

} // namespace ravlen
