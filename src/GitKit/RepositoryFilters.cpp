#include "GitKit/RepositoryFilters.h"

#include "GitKit/GitConfigScan.h"
#include "GitKit/GitIndexLinks.h"
#include "Support/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen::RepositoryFilters {
namespace {

namespace fs = std::filesystem;

constexpr int includeDepthLimit = 10; // git refuses deeper nesting
constexpr int moduleDepthLimit = 8;   // nested submodules below .git/modules
constexpr std::size_t moduleEntryLimit = 4096;
constexpr std::size_t submoduleLimit = 1024;
constexpr off_t largestConfigFile = 4 << 20;
constexpr off_t largestIndexFile = 512 << 20;

// Only regular files, never blocking on a FIFO a crafted repository put in place of its config.
std::optional<std::string> readRegularFile(const fs::path& path, off_t largestFile) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largestFile)
        return std::nullopt;
    std::string text;
    char buffer[8192];
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            return text;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || text.size() > static_cast<std::size_t>(largestFile))
            return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    return std::string(first, text.end());
}

// "gitdir: <path>" in a .git file, or "<path>" in a commondir file, relative to `base`.
std::optional<fs::path> pointedTo(const fs::path& file, const fs::path& base, bool withPrefix) {
    auto text = readRegularFile(file, largestConfigFile);
    if (!text)
        return std::nullopt;
    std::string target = trimmed(*text);
    if (withPrefix) {
        if (!target.starts_with("gitdir:"))
            return std::nullopt;
        target = trimmed(target.substr(7));
    }
    if (target.empty())
        return std::nullopt;
    fs::path path(target);
    return path.is_absolute() ? path : base / path;
}

bool isDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool looksLikeGitDirectory(const fs::path& path) {
    std::error_code error;
    return fs::exists(path / "HEAD", error) &&
           (isDirectory(path / "objects") || fs::exists(path / "commondir", error));
}

class Collector {
public:
    // A repository with a work tree: its own configuration, then every populated submodule,
    // since git status runs git inside each of them.
    void repository(const fs::path& gitDir, const fs::path& workTree, int depth = 0) {
        gitDirectory(gitDir);
        if (depth > moduleDepthLimit)
            return;
        for (const auto& path : gitlinks(gitDir)) {
            if (++submodules_ > submoduleLimit)
                return;
            const fs::path submodule = workTree / path;
            const fs::path dotGit = submodule / ".git";
            if (isDirectory(dotGit)) {
                repository(dotGit, submodule, depth + 1);
            } else if (auto linked = pointedTo(dotGit, submodule, true)) {
                repository(*linked, submodule, depth + 1);
            }
        }
    }

    void gitDirectory(const fs::path& gitDir) {
        readConfig(gitDir / "config");
        readConfig(gitDir / "config.worktree");
        std::optional<fs::path> common = pointedTo(gitDir / "commondir", gitDir, false);
        if (common) {
            readConfig(*common / "config");
            readConfig(*common / "config.worktree");
        }
        submodules(common.value_or(gitDir) / "modules");
        if (common)
            submodules(gitDir / "modules");
    }

    void readConfig(const fs::path& file, int depth = 0) {
        if (depth > includeDepthLimit)
            return;
        auto text = readRegularFile(file, largestConfigFile);
        if (!text)
            return;
        auto findings = gitconfig::scan(*text);
        drivers_.insert(findings.filterDrivers.begin(), findings.filterDrivers.end());
        for (const auto& include : findings.includePaths) {
            if (auto path = includedFile(include, file))
                readConfig(*path, depth + 1);
        }
    }

    std::vector<std::string> drivers() const { return {drivers_.begin(), drivers_.end()}; }

private:
    // Git resolves "~/" with $HOME, which the runner hands on to git unchanged.
    static std::optional<fs::path> includedFile(const std::string& value, const fs::path& from) {
        if (value.empty())
            return std::nullopt;
        if (value.starts_with("~/")) {
            const char* home = std::getenv("HOME");
            if (home == nullptr)
                return std::nullopt;
            return fs::path(home) / value.substr(2);
        }
        fs::path path(value);
        return path.is_absolute() ? path : from.parent_path() / path;
    }

    // Submodule repositories live under modules/, each possibly with its own modules/.
    void submodules(const fs::path& modules) {
        if (!isDirectory(modules))
            return;
        std::error_code error;
        fs::recursive_directory_iterator walk(modules, fs::directory_options::skip_permission_denied, error);
        std::size_t seen = 0;
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            if (++seen > moduleEntryLimit)
                break;
            if (walk.depth() > moduleDepthLimit || walk->path().filename() == "objects") {
                walk.disable_recursion_pending();
                continue;
            }
            const auto name = walk->path().filename();
            if (name == "config" || name == "config.worktree")
                readConfig(walk->path());
        }
    }

    // The index of the repository and, in split-index mode, the shared index files beside it.
    static std::vector<std::string> gitlinks(const fs::path& gitDir) {
        std::vector<fs::path> indexes{gitDir / "index"};
        std::error_code error;
        for (fs::directory_iterator entry(gitDir, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().filename().string().starts_with("sharedindex."))
                indexes.push_back(entry->path());
        }
        std::vector<std::string> links;
        for (const auto& index : indexes) {
            const auto bytes = readRegularFile(index, largestIndexFile);
            if (!bytes)
                continue;
            if (auto found = gitindex::gitlinkPaths(*bytes))
                links.insert(links.end(), found->begin(), found->end());
        }
        return links;
    }

    std::set<std::string> drivers_;
    std::size_t submodules_ = 0;
};

} // namespace

std::vector<std::string> definedDrivers(const fs::path& directory) {
    Collector collector;
    std::error_code error;
    fs::path folder = fs::absolute(directory, error).lexically_normal();
    while (true) {
        const fs::path dotGit = folder / ".git";
        if (isDirectory(dotGit)) {
            collector.repository(dotGit, folder);
        } else if (auto linked = pointedTo(dotGit, folder, true)) {
            collector.repository(*linked, folder);
        }
        if (looksLikeGitDirectory(folder))
            collector.gitDirectory(folder);
        if (!folder.has_relative_path())
            break;
        folder = folder.parent_path();
    }
    return collector.drivers();
}

std::vector<std::pair<std::string, std::string>>
neutralisingEntries(const std::vector<std::string>& drivers) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& name : drivers) {
        // Empty commands make git skip the driver; required=false keeps it from failing the
        // command over the skipped filter.
        for (const char* key : {"clean", "smudge", "process"})
            entries.emplace_back("filter." + name + "." + key, "");
        entries.emplace_back("filter." + name + ".required", "false");
    }
    return entries;
}

} // namespace ravlen::RepositoryFilters
