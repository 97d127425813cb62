#include "SSHKit/SSHConfigFileSystem.h"

#include "SSHKit/SSHWildcard.h"
#include "Support/Files.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <glob.h>
#include <memory>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace ravlen {
namespace {

using Expansion = SSHConfigFileSystem::Expansion;

Result<std::string, SSHConfigFileSystem::Unread> readRegularFile(const std::string& path,
                                                                 std::size_t maximumBytes) {
    using Unread = SSHConfigFileSystem::Unread;
    auto text = files::readAll(path, maximumBytes);
    if (!text) {
        if (text.error().code == EFBIG)
            return fail(Unread::tooLarge);
        // ssh reads a folder as an empty file and says nothing; anything else that is not a regular
        // file it would open, and wait on or refuse, so that is worth a note.
        struct stat info {};
        if (text.error().code == files::notRegularFile && ::stat(path.c_str(), &info) == 0 &&
            !S_ISDIR(info.st_mode))
            return fail(Unread::notRegularFile);
        return fail(Unread::unreadable);
    }
    if (!utf8::isValid(*text))
        return fail(Unread::unreadable);
    return std::move(*text);
}

// The folder entries one glob(3) call has read and the paths it has looked up, against its bound.
struct GlobWalk {
    std::size_t bound = 0;
    std::size_t visited = 0;
    bool stopped = false;

    // Counts one more entry; false, and the walk stopped, when the bound is already reached.
    bool visit() {
        if (visited >= bound) {
            stopped = true;
            return false;
        }
        ++visited;
        return true;
    }
};

// glob(3)'s folder functions take no context of ours, so they find the walk of the call running on
// their thread here.
thread_local GlobWalk* currentWalk = nullptr;

// Past the bound glob(3) finds every further folder unopenable and every further path missing. Without
// GLOB_ERR neither is an error to it, so it ends quickly, keeping what it had matched.
void* openFolder(const char* path) {
    if (currentWalk->visited >= currentWalk->bound) {
        currentWalk->stopped = true;
        errno = ENOENT;
        return nullptr;
    }
    return ::opendir(path);
}

dirent* readEntry(void* listing) {
    dirent* entry = ::readdir(static_cast<DIR*>(listing));
    if (entry != nullptr && !currentWalk->visit())
        return nullptr; // the listing ends here as far as glob(3) can tell
    return entry;
}

void closeFolder(void* listing) {
    ::closedir(static_cast<DIR*>(listing));
}

int lookUp(const char* path, struct stat* status) {
    if (!currentWalk->visit()) {
        errno = ENOENT;
        return -1;
    }
    return ::stat(path, status);
}

int lookUpLink(const char* path, struct stat* status) {
    if (!currentWalk->visit()) {
        errno = ENOENT;
        return -1;
    }
    return ::lstat(path, status);
}

// glob(3) itself, so matching stays exactly its own (brackets, escapes, hidden files only by a
// leading "."), with its folder listings and look-ups going through the counting functions above.
Expansion globPaths(const std::string& pattern, std::size_t maximumEntries) {
    GlobWalk walk{maximumEntries};
    GlobWalk* const outerWalk = std::exchange(currentWalk, &walk);
    glob_t found{};
    found.gl_opendir = openFolder;
    found.gl_readdir = readEntry;
    found.gl_closedir = closeFolder;
    found.gl_stat = lookUp;
    found.gl_lstat = lookUpLink;
    std::unique_ptr<glob_t, decltype(&::globfree)> release(&found, &::globfree);
    const int status = ::glob(pattern.c_str(), GLOB_ALTDIRFUNC, nullptr, &found);
    currentWalk = outerWalk;

    Expansion expansion{{}, walk.visited, walk.stopped};
    if (status == 0)
        expansion.paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    // glob(3) sorts with the locale's collation; ssh reads includes in byte order.
    std::sort(expansion.paths.begin(), expansion.paths.end());
    return expansion;
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

using Pieces = std::vector<std::string_view>;

// The names directly inside `folder` among the files' paths, each once.
std::set<std::string_view> childrenOf(const std::vector<Pieces>& paths, const Pieces& folder) {
    std::set<std::string_view> names;
    for (const Pieces& path : paths) {
        if (path.size() > folder.size() && std::equal(folder.begin(), folder.end(), path.begin()))
            names.insert(path[folder.size()]);
    }
    return names;
}

// The files of the map matching the pattern piece by piece, found as glob(3) finds them: a piece
// without a wildcard is taken as written, a piece with one lists its folder, every name listed counting
// one entry.
Expansion globMap(const std::map<std::string, std::string>& files, const std::string& pattern,
                  std::size_t maximumEntries) {
    std::vector<Pieces> paths;
    for (const auto& [path, text] : files)
        paths.push_back(components(path));
    const Pieces wanted = components(pattern);
    Expansion expansion;
    std::vector<Pieces> reached{Pieces{}};
    for (std::size_t level = 0; level < wanted.size() && !expansion.stopped; ++level) {
        std::vector<Pieces> next;
        for (const Pieces& folder : reached) {
            if (wanted[level].find_first_of("*?") == std::string_view::npos) {
                next.push_back(folder);
                next.back().push_back(wanted[level]);
                continue;
            }
            for (std::string_view name : childrenOf(paths, folder)) {
                if (expansion.entriesVisited >= maximumEntries) {
                    expansion.stopped = true;
                    break;
                }
                ++expansion.entriesVisited;
                if (SSHWildcard::matches(wanted[level], name)) {
                    next.push_back(folder);
                    next.back().push_back(name);
                }
            }
            if (expansion.stopped)
                break;
        }
        // A walk stopped above the last piece reaches no file; one stopped in it keeps what it matched.
        reached = expansion.stopped && level + 1 < wanted.size() ? std::vector<Pieces>{} : std::move(next);
    }
    for (const Pieces& found : reached) {
        std::string path;
        for (std::size_t index = 0; index < found.size(); ++index)
            path += (index == 0 ? "" : "/") + std::string(found[index]);
        if (files.contains(path))
            expansion.paths.push_back(std::move(path));
    }
    std::sort(expansion.paths.begin(), expansion.paths.end());
    return expansion;
}

} // namespace

SSHConfigFileSystem SSHConfigFileSystem::live() {
    return {readRegularFile, globPaths};
}

SSHConfigFileSystem SSHConfigFileSystem::inMemory(std::map<std::string, std::string> files) {
    auto shared = std::make_shared<const std::map<std::string, std::string>>(std::move(files));
    auto read = [shared](const std::string& path, std::size_t maximumBytes) -> Result<std::string, Unread> {
        const auto found = shared->find(path);
        if (found == shared->end())
            return fail(Unread::unreadable);
        if (found->second.size() > maximumBytes)
            return fail(Unread::tooLarge);
        return found->second;
    };
    auto glob = [shared](const std::string& pattern, std::size_t maximumEntries) {
        return globMap(*shared, pattern, maximumEntries);
    };
    return {read, glob};
}

} // namespace ravlen
