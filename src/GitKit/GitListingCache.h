#pragma once
// git's configuration listings kept for reuse while nothing they depend on has changed, so that a
// status read starts git for the read alone. The listing is the runner's security gate: an entry is
// reused only when every file and folder that decides the listing (GitListingInputs) has the sign it
// had, and a listing is kept only when each of its files was last written well before git read it,
// since a change within the file system's time granularity leaves no sign (git treats such index
// entries as racily clean for the same reason). Whatever cannot be checked is listed again.
// Process-wide and safe to use from any thread; it holds a bounded number of listings.

#include "GitKit/GitConfigListing.h"
#include "GitKit/GitListingInputs.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ravlen::gitconfig {

class GitListingCache {
public:
    // A listing is asked of one executable, in one folder, with one environment.
    struct Key {
        std::string executable;
        Environment environment;
        std::string directory;
        auto operator<=>(const Key&) const = default;
    };

    static constexpr std::size_t capacity = 64;
    // Listings larger than this are listed again each time rather than held.
    static constexpr std::size_t largestKeptEntries = 4096;
    // How long before the listing started a file must have been written last for its sign to prove it
    // unchanged: file systems keep times in steps of up to two seconds, and the kernel's clock for them
    // runs a tick behind.
    static constexpr std::chrono::seconds settling{2};

    static GitListingCache& shared();

    // The entries listed before under `key`, when every input still has its sign; forgets them otherwise.
    std::optional<std::vector<ListedEntry>> find(const Key& key);
    // Keeps `entries`, listed by a git started at `listedAt` whose inputs were `before` just before it
    // started, unless an input changed since, was written too close to `listedAt` or cannot be told.
    void remember(const Key& key, const std::vector<ListedEntry>& entries, const ListingInputs& before,
                  const std::vector<PathSign>& beforeSigns, std::chrono::system_clock::time_point listedAt);

    std::size_t size() const;

private:
    struct Kept {
        std::vector<ListedEntry> entries;
        ListingInputs inputs;
        std::vector<PathSign> signs;
        std::uint64_t generation = 0;
        std::list<Key>::iterator use; // its place in `uses_`
    };
    void forget(std::map<Key, Kept>::iterator kept);

    mutable std::mutex lock_; // guards the three below
    std::map<Key, Kept> kept_;
    std::list<Key> uses_; // most recently used first
    std::uint64_t generations_ = 0;
};

} // namespace ravlen::gitconfig
