#pragma once
// What git's configuration listing for a folder depends on beyond the folder's name: the files and
// folders whose state decides which configuration git reads there, and stat's sign of each. Two signs
// alike mean that git would read the same bytes again. Where git finds the repository is worked out
// here only to know what to watch, and every such guess must agree with the files git names in its
// listing, or nothing is watched and git is asked again.

#include "GitKit/GitConfigListing.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravlen::gitconfig {

// What stat says of a path: enough to tell that a file was written, replaced, created or removed.
// A folder's times are left out: they change whenever a file is added beside the ones that count.
struct PathSign {
    enum class Kind { absent, file, folder, other };
    Kind kind = Kind::absent;
    dev_t device = 0;
    ino_t node = 0;
    uid_t owner = 0; // git refuses a repository that is not the user's
    mode_t mode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch
    std::int64_t changed = 0;
    bool operator==(const PathSign&) const = default;
};

// The sign of `path` now, following links; nothing when it could not be looked at for another reason
// than its absence.
std::optional<PathSign> signOf(const std::filesystem::path& path);
// The signs of `paths` in order; nothing when one could not be looked at.
std::optional<std::vector<PathSign>> signsOf(const std::vector<std::filesystem::path>& paths);

struct ListingInputs {
    std::filesystem::path folder; // the listing's folder as the kernel resolves it, where git starts
    std::vector<std::filesystem::path> paths;
    // The repository found from `folder`, as git would find it: the folder holding it (or the
    // repository's own folder when bare), its git folder and its common folder.
    std::optional<std::filesystem::path> top;
    std::filesystem::path gitFolder;
    std::filesystem::path commonFolder;
    bool operator==(const ListingInputs&) const = default;
};

using Environment = std::map<std::string, std::string>;

// What decides a listing in `directory` before anything is listed: the git executable, every folder git
// looks at for a repository from `directory` up to the root, the files of the repository found, and the
// system and user files git reads when they exist. Nothing when the folder cannot be resolved or a link
// file of the repository cannot be read.
std::optional<ListingInputs> inputsBeforeListing(const std::string& executable,
                                                 const Environment& environment,
                                                 const std::filesystem::path& directory);

// `before` with the files the listing named: every file an entry came from and every include target,
// present or not. Nothing when the listing cannot be tied to the repository found (its configuration
// came from another file, there was none, or a per-work-tree configuration is on and none was listed),
// or an include target cannot be placed.
std::optional<ListingInputs> inputsAfterListing(const ListingInputs& before,
                                                const std::vector<ListedEntry>& entries,
                                                const Environment& environment);

} // namespace ravlen::gitconfig
