/*
 * Searches an ordered folder list for executables and remembers the results. Both lookups first
 * let the cache expire, then answer from it or scan the folders and store the outcome. The two
 * caches share one timestamp and are emptied together. The environment, home folder and file test
 * come in as functions, so they can be replaced.
 */
#include "AppCore/ToolLocator.h"

#include "PTYProcess/UserAccount.h"

#include <algorithm>
#include <cstdlib>

namespace ravlen {

ToolLocator::Sources ToolLocator::Sources::process() {
    return {[]() -> std::optional<std::string> {
                const char* path = std::getenv("PATH");
                return path ? std::optional<std::string>(path) : std::nullopt;
            },
            [] { return UserAccount::current().homeDirectory; }, AgentCLICatalog::isExecutableFile};
}

ToolLocator::ToolLocator(Scheduler& scheduler, Sources sources)
    : scheduler_(&scheduler), sources_(std::move(sources)) {}

ToolLocator& ToolLocator::shared() {
    static ToolLocator locator;
    return locator;
}

std::vector<std::string> ToolLocator::searchDirectories() const {
    const std::optional<std::string> path = sources_.pathVariable ? sources_.pathVariable() : std::nullopt;
    std::vector<std::string> folders = AgentCLICatalog::directories(path.value_or(""));
    const std::string home = sources_.homeDirectory ? sources_.homeDirectory() : std::string();
    const std::vector<std::string> installFolders{home + "/.local/bin", "/usr/local/bin",
                                                  home + "/.cargo/bin", home + "/.npm-global/bin",
                                                  home + "/.bun/bin",   "/home/linuxbrew/.linuxbrew/bin",
                                                  "/snap/bin"};
    // Folders already present keep their earlier place, so the order the user gave in PATH decides
    // which copy of a tool wins.
    for (const std::string& folder : installFolders)
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    return folders;
}

void ToolLocator::fresh() {
    const Scheduler::SteadyTime now = scheduler_->steadyNow();
    // Age counts from the last emptying, not from when an answer was stored. Emptied at second
    // 100, the cache still serves at 160 and is cleared at 161, even for an answer found at 150.
    if (emptiedAt_ && now - *emptiedAt_ <= cacheLifetime)
        return;
    emptiedAt_ = now;
    found_.clear();
    agents_.reset();
}

std::optional<std::string> ToolLocator::find(const std::string& name) {
    fresh();
    if (const auto known = found_.find(name); known != found_.end())
        return known->second;
    std::optional<std::string> answer;
    for (const std::string& folder : searchDirectories()) {
        std::string candidate = folder + "/" + name;
        if (sources_.isExecutable(candidate)) {
            answer = std::move(candidate);
            break;
        }
    }
    // A miss is stored as an empty optional, which keeps "searched and not found" distinct from a
    // name with no entry yet.
    found_.emplace(name, answer);
    return answer;
}

std::vector<DetectedAgentCLI> ToolLocator::detectedAgents() {
    fresh();
    // Tests whether a scan was made, not whether it found anything, so an empty result is also
    // reused.
    if (!agents_)
        agents_ =
            AgentCLICatalog(AgentCLICatalog::knownCLIs(), sources_.isExecutable).detect(searchDirectories());
    return *agents_;
}

} // namespace ravlen
