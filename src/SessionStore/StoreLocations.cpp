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
    // Only a folder made here is narrowed to the owner. One that was there is someone's choice, and
    // may be shared: the home folder, or a 1777 folder such as /tmp named as the data folder. The stores
    // inside are 0600 whatever the folder's mode, and a folder made read-only makes saves fail.
    if (!existed) {
        ::chmod(root.c_str(), 0700); // whatever the umask took from it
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
