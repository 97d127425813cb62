#include "GitKit/GitListingCache.h"

#include <algorithm>

namespace ravlen::gitconfig {
namespace {

// Every file's last write lies before `limit` (nanoseconds since the epoch), so a later write shows.
bool settledBefore(const std::vector<PathSign>& signs, std::int64_t limit) {
    return std::all_of(signs.begin(), signs.end(), [limit](const PathSign& sign) {
        return sign.kind == PathSign::Kind::absent || sign.kind == PathSign::Kind::folder ||
               (sign.modified < limit && sign.changed < limit);
    });
}

} // namespace

GitListingCache& GitListingCache::shared() {
    static GitListingCache cache;
    return cache;
}

std::optional<std::vector<ListedEntry>> GitListingCache::find(const Key& key) {
    ListingInputs inputs;
    std::vector<PathSign> signs;
    std::uint64_t generation = 0;
    {
        const std::lock_guard guard(lock_);
        const auto kept = kept_.find(key);
        if (kept == kept_.end())
            return std::nullopt;
        inputs = kept->second.inputs;
        signs = kept->second.signs;
        generation = kept->second.generation;
    }
    // Looked at without the lock: stat may wait on a slow file system.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::canonical(key.directory, error);
    const bool unchanged = !error && folder == inputs.folder && signsOf(inputs.paths) == signs;
    const std::lock_guard guard(lock_);
    const auto kept = kept_.find(key);
    if (kept == kept_.end() || kept->second.generation != generation)
        return std::nullopt; // replaced meanwhile: the newer one is checked next time
    if (!unchanged) {
        forget(kept);
        return std::nullopt;
    }
    uses_.splice(uses_.begin(), uses_, kept->second.use);
    return kept->second.entries;
}

void GitListingCache::remember(const Key& key, const std::vector<ListedEntry>& entries,
                               const ListingInputs& before, const std::vector<PathSign>& beforeSigns,
                               std::chrono::system_clock::time_point listedAt) {
    if (entries.size() > largestKeptEntries)
        return;
    std::optional<ListingInputs> inputs = inputsAfterListing(before, entries, key.environment);
    if (!inputs)
        return;
    std::optional<std::vector<PathSign>> signs = signsOf(inputs->paths);
    // The inputs known before git started come first: any of them changed while it listed, and the
    // listing may describe either state.
    if (!signs || signs->size() < beforeSigns.size() ||
        !std::equal(beforeSigns.begin(), beforeSigns.end(), signs->begin()))
        return;
    const std::int64_t limit =
        std::chrono::duration_cast<std::chrono::nanoseconds>((listedAt - settling).time_since_epoch())
            .count();
    if (!settledBefore(*signs, limit))
        return;
    const std::lock_guard guard(lock_);
    if (const auto old = kept_.find(key); old != kept_.end())
        forget(old);
    uses_.push_front(key);
    kept_.emplace(key, Kept{entries, std::move(*inputs), std::move(*signs), ++generations_, uses_.begin()});
    while (kept_.size() > capacity)
        forget(kept_.find(uses_.back()));
}

std::size_t GitListingCache::size() const {
    const std::lock_guard guard(lock_);
    return kept_.size();
}

void GitListingCache::forget(std::map<Key, Kept>::iterator kept) {
    uses_.erase(kept->second.use);
    kept_.erase(kept);
}

} // namespace ravlen::gitconfig
