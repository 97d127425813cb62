#include "GitKit/GitListingInputs.h"

#include "Support/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <set>

namespace ravlen::gitconfig {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// A link file of a repository (a .git file, a commondir file) is a line; anything larger is not one.
std::optional<std::string> smallFile(const fs::path& path) {
    // A repository may put a FIFO or a device link where the file belongs: only a regular file is read.
    auto text = files::readAll(path, 64 * 1024);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

// git drops the line breaks at the end of a link file and keeps every other byte, blanks included.
std::string withoutTrailingLineBreaks(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The folder a .git file names: "gitdir: " and a path, relative to the file's own folder.
std::optional<fs::path> gitFileTarget(const fs::path& file) {
    const std::optional<std::string> text = smallFile(file);
    constexpr std::string_view lead = "gitdir: ";
    if (!text || !text->starts_with(lead))
        return std::nullopt;
    const fs::path target(withoutTrailingLineBreaks(text->substr(lead.size())));
    if (target.empty())
        return std::nullopt;
    return target.is_absolute() ? target : file.parent_path() / target;
}

// The common folder of a git folder: the one its commondir file names (relative to the git folder), or
// the git folder itself.
std::optional<fs::path> commonFolderOf(const fs::path& gitFolder) {
    const std::optional<PathSign> sign = signOf(gitFolder / "commondir");
    if (!sign)
        return std::nullopt;
    if (sign->kind == PathSign::Kind::absent)
        return gitFolder;
    const std::optional<std::string> text = smallFile(gitFolder / "commondir");
    if (!text)
        return std::nullopt;
    const fs::path common(withoutTrailingLineBreaks(*text));
    if (common.empty())
        return std::nullopt;
    return common.is_absolute() ? common : gitFolder / common;
}

bool sameFile(const fs::path& one, const fs::path& other) {
    std::error_code first;
    std::error_code second;
    const fs::path a = fs::canonical(one, first);
    const fs::path b = fs::canonical(other, second);
    return !first && !second && a == b;
}

void add(std::vector<fs::path>& paths, fs::path path) {
    paths.push_back(std::move(path));
}

// Each path once, where it first stands.
void dropRepeats(std::vector<fs::path>& paths) {
    std::set<fs::path> seen;
    std::erase_if(paths, [&seen](const fs::path& path) { return !seen.insert(path).second; });
}

// Where git finds the repository from `folder`: in the first folder up that holds a .git entry, or that
// is a repository's own folder (HEAD beside objects). Sets `top`, `gitFolder` and `commonFolder`; false
// when a link file on the way cannot be read.
bool findRepository(ListingInputs& inputs) {
    for (fs::path folder = inputs.folder;; folder = folder.parent_path()) {
        const std::optional<PathSign> dotGit = signOf(folder / ".git");
        const std::optional<PathSign> head = signOf(folder / "HEAD");
        const std::optional<PathSign> objects = signOf(folder / "objects");
        if (!dotGit || !head || !objects)
            return false;
        std::optional<fs::path> gitFolder;
        if (dotGit->kind == PathSign::Kind::folder) {
            gitFolder = folder / ".git";
        } else if (dotGit->kind == PathSign::Kind::file) {
            gitFolder = gitFileTarget(folder / ".git");
            if (!gitFolder)
                return false;
        } else if (dotGit->kind != PathSign::Kind::absent) {
            return false;
        } else if (head->kind == PathSign::Kind::file && objects->kind == PathSign::Kind::folder) {
            gitFolder = folder;
        }
        if (gitFolder) {
            const std::optional<fs::path> common = commonFolderOf(*gitFolder);
            if (!common)
                return false;
            inputs.top = folder;
            inputs.gitFolder = gitFolder->lexically_normal();
            inputs.commonFolder = common->lexically_normal();
            return true;
        }
        if (folder == folder.parent_path())
            return true; // no repository: git lists no repository configuration
    }
}

std::optional<std::string> variable(const Environment& environment, const std::string& name) {
    const auto found = environment.find(name);
    if (found == environment.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

// An include's target as git places it; nothing for a form this does not follow ("~user/", "%(prefix)/").
std::optional<fs::path> includeTarget(const std::string& value, const fs::path& includingFile,
                                      const Environment& environment) {
    if (value.empty() || value.starts_with("%("))
        return std::nullopt;
    if (value.starts_with('~')) {
        const std::optional<std::string> home = variable(environment, "HOME");
        if (!home || (value.size() > 1 && value[1] != '/'))
            return std::nullopt;
        return fs::path(*home + value.substr(1));
    }
    const fs::path target(value);
    return target.is_absolute() ? target : includingFile.parent_path() / target;
}

bool isIncludePath(std::string_view key) {
    const auto firstDot = key.find('.');
    const std::string_view section = key.substr(0, firstDot);
    return key.substr(key.rfind('.') + 1) == "path" && (section == "include" || section == "includeif");
}

} // namespace

std::optional<PathSign> signOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return PathSign{};
        return std::nullopt;
    }
    PathSign sign;
    sign.device = info.st_dev;
    sign.node = info.st_ino;
    sign.owner = info.st_uid;
    sign.mode = info.st_mode;
    if (S_ISDIR(info.st_mode)) {
        sign.kind = PathSign::Kind::folder;
        return sign;
    }
    sign.kind = S_ISREG(info.st_mode) ? PathSign::Kind::file : PathSign::Kind::other;
    sign.size = info.st_size;
    sign.modified = nanoseconds(info.st_mtim);
    sign.changed = nanoseconds(info.st_ctim);
    return sign;
}

std::optional<std::vector<PathSign>> signsOf(const std::vector<fs::path>& paths) {
    std::vector<PathSign> signs;
    signs.reserve(paths.size());
    for (const fs::path& path : paths) {
        std::optional<PathSign> sign = signOf(path);
        if (!sign)
            return std::nullopt;
        signs.push_back(*sign);
    }
    return signs;
}

std::optional<ListingInputs> inputsBeforeListing(const std::string& executable,
                                                 const Environment& environment, const fs::path& directory) {
    ListingInputs inputs;
    // git starts where the kernel puts it, every link resolved.
    std::error_code error;
    inputs.folder = fs::canonical(directory, error);
    if (error || !fs::path(executable).is_absolute())
        return std::nullopt;
    add(inputs.paths, executable);
    // Every folder git looks at on its way up, and what it looks for there: a repository made in any of
    // them is another repository.
    for (fs::path folder = inputs.folder;; folder = folder.parent_path()) {
        for (const char* name : {"", ".git", "HEAD", "objects", "refs"})
            add(inputs.paths, *name ? folder / name : folder);
        if (folder == folder.parent_path())
            break;
    }
    if (!findRepository(inputs))
        return std::nullopt;
    if (inputs.top) {
        // HEAD decides "onbranch:" includes; commondir and the configuration files which files are read.
        for (const fs::path& path :
             {inputs.gitFolder, inputs.gitFolder / "HEAD", inputs.gitFolder / "commondir",
              inputs.gitFolder / "config.worktree", inputs.commonFolder, inputs.commonFolder / "config",
              inputs.commonFolder / "config.worktree"})
            add(inputs.paths, path);
    }
    // The system file (Debian's git keeps it in /etc, a git built elsewhere beside its own prefix) and the
    // user's two files, each read only when it exists.
    add(inputs.paths, "/etc/gitconfig");
    add(inputs.paths,
        (fs::path(executable).parent_path().parent_path() / "etc/gitconfig").lexically_normal());
    if (const std::optional<std::string> home = variable(environment, "HOME"))
        add(inputs.paths, fs::path(*home) / ".gitconfig");
    if (const std::optional<std::string> xdg = variable(environment, "XDG_CONFIG_HOME"))
        add(inputs.paths, fs::path(*xdg) / "git/config");
    else if (const std::optional<std::string> home = variable(environment, "HOME"))
        add(inputs.paths, fs::path(*home) / ".config/git/config");
    dropRepeats(inputs.paths);
    return inputs;
}

std::optional<ListingInputs> inputsAfterListing(const ListingInputs& before,
                                                const std::vector<ListedEntry>& entries,
                                                const Environment& environment) {
    if (!before.top)
        return std::nullopt;
    ListingInputs inputs = before;
    bool repositoryListed = false;
    bool ownConfigurationOn = false;
    bool ownConfigurationListed = false;
    for (const ListedEntry& entry : entries) {
        const std::optional<std::string_view> origin = originFile(entry.origin);
        if (!origin)
            continue; // the runner's own entries
        // git names a file relative to the folder it moved to: the top of the work tree, or the
        // repository's own folder when bare.
        const fs::path file = fs::path(*origin).is_absolute() ? fs::path(*origin) : *before.top / *origin;
        add(inputs.paths, file);
        if (entry.scope == "local") {
            if (!sameFile(file, before.commonFolder / "config"))
                return std::nullopt;
            repositoryListed = true;
        } else if (entry.scope == "worktree") {
            if (!sameFile(file, before.gitFolder / "config.worktree"))
                return std::nullopt;
            ownConfigurationListed = true;
        }
        if (entry.key == "extensions.worktreeconfig")
            ownConfigurationOn = true;
        if (isIncludePath(entry.key)) {
            const std::optional<fs::path> target = includeTarget(entry.value.value_or(""), file, environment);
            if (!target)
                return std::nullopt;
            add(inputs.paths, target->lexically_normal());
        }
    }
    // The repository's own file is what ties the listing to the repository found: without it the two may
    // differ unnoticed.
    if (!repositoryListed || (ownConfigurationOn && !ownConfigurationListed))
        return std::nullopt;
    dropRepeats(inputs.paths);
    return inputs;
}

} // namespace ravlen::gitconfig
