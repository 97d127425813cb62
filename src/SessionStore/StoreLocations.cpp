#include "SessionStore/StoreLocations.h"

#include "SessionStore/HistoryStore.h"
#include "SessionStore/StoreFiles.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen {

namespace fs = std::filesystem;

namespace {

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/";
}

} // namespace

StoreLocations StoreLocations::standard() {
    // XDG base-directory rules: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/') {
        return StoreLocations(fs::path(dataHome) / "Ravlen");
    }
    return StoreLocations(homeFolder() / ".local" / "share" / "Ravlen");
}

Status<files::FileError> StoreLocations::prepare() const {
    struct stat existing {};
    const bool existed = ::stat(root.c_str(), &existing) == 0;
    if (auto created = storefiles::createFolders(root); !created) {
        return created;
    }
    if (!existed) {
        ::chmod(root.c_str(), 0700); // whatever the umask took from it
    } else if ((existing.st_mode & 077) != 0) {
        // The owner's permissions are the user's choice: a folder made read-only must stay so, and
        // saves into it fail and say so. Only the group's and others' go.
        ::chmod(root.c_str(), existing.st_mode & 07700);
    }
    return Ok{};
}

void StoreLocations::removeTemporaryLeftovers() const {
    std::vector<std::string> stems{HistoryStore::temporaryStem};
    for (const fs::path& store :
         {settings(), lastSession(), workspaces(), snippets(), hosts(), providers()}) {
        stems.push_back(store.filename().string());
    }
    storefiles::removeTemporaryFiles(root, stems);
}

} // namespace ravlen
