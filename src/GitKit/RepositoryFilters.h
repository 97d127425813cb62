#pragma once
// A repository's own configuration can define filter drivers (filter.<name>.clean, .smudge,
// .process) that git runs under status and diff for paths its .gitattributes assigns to them: a
// folder with a crafted .git would run any program as soon as we read its status. This finds
// every driver the configuration files of the repositories around a folder define, read
// directly (git itself is not run), so the runner can switch each of them off. A file git may
// read that this cannot read whole could define a driver no one switches off, so it is reported
// instead, and git must not run there at all.

#include "Support/Result.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ravlen::RepositoryFilters {

// A file git may read whose drivers are unknown.
struct UncheckedFile {
    enum class Why {
        tooLarge,
        unreadable,
        notARegularFile,   // a FIFO, a device, a folder
        unresolvedInclude, // an include path this reader cannot place ("~user/", "%(prefix)/")
        tooManySubmodules, // nested deeper or more numerous than the scan follows
    };
    std::filesystem::path file;
    Why why = Why::unreadable;
    bool operator==(const UncheckedFile&) const = default;

    // "/r/.git/config is too large to check"
    std::string description() const;
};

// Driver names defined by the configuration of every repository git could use from
// `directory` (the folder itself and each parent; linked work trees; populated submodules,
// whether their repository lives under .git/modules or inside their own folder), following
// include and includeIf files whatever their conditions. Sorted, without duplicates; or the
// first file that could not be read whole.
Result<std::vector<std::string>, UncheckedFile> definedDrivers(const std::filesystem::path& directory);

// Configuration entries (key, value) that make the named drivers run nothing and not be required.
std::vector<std::pair<std::string, std::string>> neutralisingEntries(const std::vector<std::string>& drivers);

} // namespace ravlen::RepositoryFilters
