#pragma once
// Finds command-line tools by name (the terminal multiplexers, the coding-agent tools) in the folders of
// PATH and the usual install folders. Answers, misses included, are kept until the cache is more than a
// minute old, so opening the palette again and again costs at most one scan per tool and minute. GUI thread
// only; paths come back as found, unquoted.

#include "AIAssistant/AgentCLICatalog.h"
#include "TerminalCore/Scheduler.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class ToolLocator {
public:
    // Where the folders come from and how a file is tested.
    struct Sources {
        std::function<std::optional<std::string>()> pathVariable; // none when PATH is not set
        std::function<std::string()> homeDirectory;
        AgentCLICatalog::ExecutableTest isExecutable = AgentCLICatalog::isExecutableFile;

        // This process's PATH, the account's home folder, an executable regular file.
        static Sources process();
    };

    static constexpr std::chrono::seconds cacheLifetime{60};

    explicit ToolLocator(Scheduler& scheduler = Scheduler::system(), Sources sources = Sources::process());

    // The process's one cache.
    static ToolLocator& shared();

    // PATH's folders (empty entries and repeats dropped), then the fixed install folders; each folder once,
    // at its first place. Computed anew on every call.
    std::vector<std::string> searchDirectories() const;
    // The first executable file of that name in the search folders.
    std::optional<std::string> find(const std::string& name);
    // The known coding-agent tools installed in the search folders.
    std::vector<DetectedAgentCLI> detectedAgents();

private:
    // Empties the cache when more than a minute has passed since it was last emptied.
    void fresh();

    Scheduler* scheduler_;
    Sources sources_;
    std::optional<Scheduler::SteadyTime> emptiedAt_; // none: never emptied yet
    std::map<std::string, std::optional<std::string>> found_;
    std::optional<std::vector<DetectedAgentCLI>> agents_;
};

} // namespace ravlen
