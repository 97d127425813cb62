#include "GitKit/RepositoryFilters.h"

#include "GitKit/GitConfigScan.h"
#include "GitKit/GitIndexLinks.h"
#include "Support/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>

namespace ravlen::RepositoryFilters {
namespace {

namespace fs = std::filesystem;

constexpr int includeDepthLimit = 10; // git refuses deeper nesting
constexpr int moduleDepthLimit = 8;   // nested submodules below .git/modules
constexpr std::size_t moduleEntryLimit = 4096;
constexpr std::size_t submoduleLimit = 1024;
constexpr std::size_t largestConfigFile = 4 << 20;
constexpr std::size_t largestIndexFile = 512 << 20;

using Why = UncheckedFile::Why;
// A file's whole text, or none when there is no such file: git skips a missing file too.
using FileText = Result<std::optional<std::string>, Why>;

// Only regular files, never blocking on a FIFO a crafted repository put in place of its config.
FileText readWholeFile(const fs::path& path, std::size_t largestFile) {
    auto text = files::readAll(path, largestFile);
    if (text)
        return std::optional<std::string>(std::move(*text));
    switch (text.error().code) {
    case ENOENT:
    case ENOTDIR:
        return std::optional<std::string>();
    case files::notRegularFile:
        return fail(Why::notARegularFile);
    case EFBIG:
        return fail(Why::tooLarge);
    default:
        return fail(Why::unreadable);
    }
}

std::string trimmed(std::string text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    return std::string(first, text.end());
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
        const std::vector<std::string> links = gitlinks(gitDir);
        if (depth > moduleDepthLimit && !links.empty())
            return uncheckable(gitDir, Why::tooManySubmodules);
        for (const auto& path : links) {
            if (unchecked_)
                return;
            if (++submodules_ > submoduleLimit)
                return uncheckable(gitDir, Why::tooManySubmodules);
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

    // "gitdir: <path>" in a .git file, or "<path>" in a commondir file, relative to `base`.
    std::optional<fs::path> pointedTo(const fs::path& file, const fs::path& base, bool withPrefix) {
        auto text = read(file, largestConfigFile);
        if (!text)
            return std::nullopt;
        std::string target = trimmed(std::move(*text));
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

    Result<std::vector<std::string>, UncheckedFile> result() const {
        if (unchecked_)
            return fail(*unchecked_);
        return std::vector<std::string>(drivers_.begin(), drivers_.end());
    }

private:
    // The first file that could not be read whole is the one reported; nothing after it counts.
    void uncheckable(const fs::path& file, Why why) {
        if (!unchecked_)
            unchecked_ = UncheckedFile{file, why};
    }

    std::optional<std::string> read(const fs::path& file, std::size_t largestFile) {
        if (unchecked_)
            return std::nullopt;
        FileText text = readWholeFile(file, largestFile);
        if (!text) {
            uncheckable(file, text.error());
            return std::nullopt;
        }
        return std::move(*text);
    }

    void readConfig(const fs::path& file, int depth = 0) {
        // Deeper nesting makes git itself give up, so nothing it would run is missed here.
        if (depth > includeDepthLimit)
            return;
        auto text = read(file, largestConfigFile);
        if (!text)
            return;
        auto findings = gitconfig::scan(*text);
        drivers_.insert(findings.filterDrivers.begin(), findings.filterDrivers.end());
        for (const auto& include : findings.includePaths) {
            if (auto path = includedFile(include, file))
                readConfig(*path, depth + 1);
        }
    }

    // Git resolves "~/" with $HOME, which the runner hands on to git unchanged. "~user/" and
    // "%(prefix)/" name files this reader cannot be sure to find where git would.
    std::optional<fs::path> includedFile(const std::string& value, const fs::path& from) {
        if (value.empty())
            return std::nullopt;
        if (value.starts_with("~/")) {
            const char* home = std::getenv("HOME");
            if (home == nullptr)
                return std::nullopt; // git refuses the include, and with it the whole command
            return fs::path(home) / value.substr(2);
        }
        if (value.starts_with("~") || value.starts_with("%(prefix)/")) {
            uncheckable(from, Why::unresolvedInclude);
            return std::nullopt;
        }
        fs::path path(value);
        return path.is_absolute() ? path : from.parent_path() / path;
    }

    // Submodule repositories live under modules/, each possibly with its own modules/. This walk
    // adds the ones not checked out to those found through the index; its bounds only cut that
    // extra, since git reads no configuration of a submodule that is not checked out.
    void submodules(const fs::path& modules) {
        if (!isDirectory(modules))
            return;
        std::error_code error;
        fs::recursive_directory_iterator walk(modules, fs::directory_options::skip_permission_denied, error);
        std::size_t seen = 0;
        for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
            if (++seen > moduleEntryLimit || unchecked_)
                break;
            if (walk.depth() > moduleDepthLimit || walk->path().filename() == "objects") {
                walk.disable_recursion_pending();
                continue;
            }
            // A submodule may be named "config": its folder is walked, not read.
            const auto name = walk->path().filename();
            std::error_code typeError;
            if ((name == "config" || name == "config.worktree") && !walk->is_directory(typeError))
                readConfig(walk->path());
        }
    }

    // The index of the repository and, in split-index mode, the shared index files beside it.
    std::vector<std::string> gitlinks(const fs::path& gitDir) {
        std::vector<fs::path> indexes{gitDir / "index"};
        std::error_code error;
        for (fs::directory_iterator entry(gitDir, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().filename().string().starts_with("sharedindex."))
                indexes.push_back(entry->path());
        }
        std::vector<std::string> links;
        for (const auto& index : indexes) {
            const auto bytes = read(index, largestIndexFile);
            if (!bytes)
                continue;
            // An index git cannot parse either stops git before it looks at any submodule.
            if (auto found = gitindex::gitlinkPaths(*bytes))
                links.insert(links.end(), found->begin(), found->end());
        }
        return links;
    }

    std::set<std::string> drivers_;
    std::size_t submodules_ = 0;
    std::optional<UncheckedFile> unchecked_;
};

} // namespace

std::string UncheckedFile::description() const {
    const std::string name = file.string();
    switch (why) {
    case Why::tooLarge:
        return name + " is too large to check";
    case Why::unreadable:
        return name + " could not be read";
    case Why::notARegularFile:
        return name + " is not a regular file";
    case Why::unresolvedInclude:
        return name + " includes a file that could not be located";
    case Why::tooManySubmodules:
        return name + " holds more submodules than can be checked";
    }
    return name + " could not be read";
}

Result<std::vector<std::string>, UncheckedFile> definedDrivers(const fs::path& directory) {
    Collector collector;
    std::error_code error;
    fs::path folder = fs::absolute(directory, error).lexically_normal();
    while (true) {
        const fs::path dotGit = folder / ".git";
        if (isDirectory(dotGit)) {
            collector.repository(dotGit, folder);
        } else if (auto linked = collector.pointedTo(dotGit, folder, true)) {
            collector.repository(*linked, folder);
        }
        if (looksLikeGitDirectory(folder))
            collector.gitDirectory(folder);
        if (!folder.has_relative_path())
            break;
        folder = folder.parent_path();
    }
    return collector.result();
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
