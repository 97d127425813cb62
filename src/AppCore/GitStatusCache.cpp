#include "AppCore/GitStatusCache.h"

#include "AppCore/GitStatusText.h"
#include "GitKit/WorkTreeSigns.h"

namespace ravlen {
namespace {

// Stores `value` under `key`; true when that changed the map.
template <class Map, class Value> bool storeChanged(Map& map, const std::string& key, Value value) {
    const auto [at, inserted] = map.try_emplace(key, value);
    if (inserted)
        return true;
    if (at->second == value)
        return false;
    at->second = std::move(value);
    return true;
}

} // namespace

GitStatusCache::GitStatusCache(Scheduler& scheduler, Reader reader, QObject* parent)
    : QObject(parent), scheduler_(&scheduler), reader_(std::move(reader)) {}

GitStatusCache::~GitStatusCache() = default;

std::optional<GitStatusCache::Info> GitStatusCache::info(const std::string& directory,
                                                         Scheduler::Duration maxAge) {
    const Scheduler::WallTime now = scheduler_->now();
    if (const auto known = infos_.find(directory); known != infos_.end()) {
        if (now - known->second.fetchedAt > maxAge)
            refresh(directory);
        return known->second; // a stale entry still answers while the new read runs
    }
    if (const auto failed = missing_.find(directory); failed != missing_.end()) {
        // A directory outside every work tree is tried again at most once per maximum age.
        if (now - failed->second > maxAge)
            refresh(directory);
        return std::nullopt;
    }
    refresh(directory);
    return std::nullopt;
}

void GitStatusCache::refresh(const std::string& directory) {
    if (!inFlight_.insert(directory).second)
        return;
    calls_.run(
        directory, [reader = reader_, directory](std::stop_token stop) { return reader(directory, stop); },
        [this, directory](Result<Read, GitError> read) { finish(directory, std::move(read)); });
}

std::optional<std::string> GitStatusCache::refusal(const std::string& directory) const {
    const auto found = refusals_.find(directory);
    if (found == refusals_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> GitStatusCache::failure(const std::string& directory) const {
    const auto found = failures_.find(directory);
    if (found == failures_.end())
        return std::nullopt;
    return found->second;
}

void GitStatusCache::finish(const std::string& directory, Result<Read, GitError> read) {
    const GitError::Kind kind = read ? GitError::Kind::cancelled : read.error().kind;
    if (!read && kind == GitError::Kind::configurationUnchecked) {
        if (storeChanged(refusals_, directory, read.error().description()))
            emit refusalsChanged();
    } else if (refusals_.erase(directory) != 0) {
        emit refusalsChanged();
    }
    // Lying outside every work tree is no failure; anything else that kept git from answering is told.
    if (!read && kind != GitError::Kind::configurationUnchecked && kind != GitError::Kind::notARepository &&
        kind != GitError::Kind::cancelled) {
        if (storeChanged(failures_, directory, read.error().description()))
            emit failuresChanged();
    } else if (failures_.erase(directory) != 0) {
        emit failuresChanged();
    }
    if (read) {
        Info fresh{std::move(read->root), std::move(read->status), scheduler_->now()};
        if (storeChanged(infos_, directory, std::move(fresh)))
            emit infosChanged();
        if (missing_.erase(directory) != 0)
            emit missingChanged();
    } else {
        // Whatever went wrong, the old information goes; a refusal or a failure (kept above) is told.
        if (infos_.erase(directory) != 0)
            emit infosChanged();
        if (storeChanged(missing_, directory, scheduler_->now()))
            emit missingChanged();
    }
    inFlight_.erase(directory);
}

std::optional<std::string> GitStatusCache::paneSummary(const std::optional<std::string>& workingDirectory,
                                                       bool isRemote) {
    if (isRemote || !workingDirectory)
        return std::nullopt;
    if (const std::optional<Info> known = info(*workingDirectory, statusBarMaxAge))
        return GitStatusText::summary(known->status);
    if (refusals_.contains(*workingDirectory))
        return std::string(GitStatusText::notRun);
    return std::nullopt;
}

Result<GitStatusCache::Read, GitError> GitStatusCache::readRepository(const std::string& directory,
                                                                      std::stop_token stop) {
    // The runner's fixed options keep a repository named by any program's directory report from running
    // programs of its own (hooks, fsmonitor, external diff and signing tools).
    return readRepositoryThrough(GitRunner{}, directory, std::move(stop));
}

Result<GitStatusCache::Read, GitError> GitStatusCache::readRepositoryThrough(const GitRunner& runner,
                                                                             const std::string& directory,
                                                                             std::stop_token stop) {
    // An idle pane outside every work tree is asked about again and again: where nothing could make it
    // one, the answer needs no git process.
    if (!WorkTreeSigns::mayLieInWorkTree(directory))
        return fail(GitError::notARepository(directory));
    auto repository = GitRepository::discover(directory, runner, stop);
    if (!repository)
        return fail(repository.error());
    auto status = repository->status(stop);
    if (!status)
        return fail(status.error());
    return Read{repository->rootPath, std::move(*status)};
}

} // namespace ravlen
