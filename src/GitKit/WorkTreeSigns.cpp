#include "GitKit/WorkTreeSigns.h"

#include <cerrno>
#include <sys/stat.h>

namespace ravlen::WorkTreeSigns {
namespace {

enum class Entry { absent, present, unknown };

Entry lookUp(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0)
        return Entry::present;
    return errno == ENOENT || errno == ENOTDIR ? Entry::absent : Entry::unknown;
}

// A repository's own folder (a bare one, or the inside of a `.git` folder) as git tells it: HEAD beside
// the objects and refs folders. HEAD is looked at first, as it is the one a plain folder lacks.
bool mayBeRepositoryFolder(const std::filesystem::path& folder) {
    const Entry head = lookUp(folder / "HEAD");
    if (head == Entry::absent)
        return false;
    return head == Entry::unknown || lookUp(folder / "objects") != Entry::absent;
}

} // namespace

bool mayLieInWorkTree(const std::filesystem::path& directory) {
    // Git walks up from the folder it runs in as the kernel names it, with every link resolved: a link
    // may lead into a work tree from outside one.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(directory, error);
    if (error)
        return true;
    for (std::filesystem::path folder = resolved;; folder = folder.parent_path()) {
        if (lookUp(folder / ".git") != Entry::absent || mayBeRepositoryFolder(folder))
            return true;
        if (folder == folder.parent_path())
            return false;
    }
}

} // namespace ravlen::WorkTreeSigns
