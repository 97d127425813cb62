#include "AppCore/GitContext.h"

#include "AppCore/GitStatusText.h"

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

GitContext::GitContext(Scheduler& scheduler, Reader reader, QObject* parent)
    : QObject(parent), scheduler_(&scheduler), reader_(std::move(reader)) {}

GitContext::~GitContext() = default;

std::optional<GitContext::Info> GitContext::info(const std::string& directory, Scheduler::Duration maxAge) {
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

void GitContext::refresh(const std::string& directory) {
    if (!inFlight_.insert(directory).second)
        return;
    calls_.run(
        directory, [reader = reader_, directory](std::stop_token stop) { return reader(directory, stop); },
        [this, directory](Result<Read, GitError> read) { finish(directory, std::move(read)); });
}

void GitContext::finish(const std::string& directory, Result<Read, GitError> read) {
    if (read) {
        Info fresh{std::move(read->root), std::move(read->status), scheduler_->now()};
        if (storeChanged(infos_, directory, std::move(fresh)))
            emit infosChanged();
        if (missing_.erase(directory) != 0)
            emit missingChanged();
    } else {
        // Whatever went wrong, the old information goes and nothing is shown.
        if (infos_.erase(directory) != 0)
            emit infosChanged();
        if (storeChanged(missing_, directory, scheduler_->now()))
            emit missingChanged();
    }
    inFlight_.erase(directory);
}

std::optional<std::string> GitContext::paneSummary(const std::optional<std::string>& workingDirectory,
                                                   bool isRemote) {
    if (isRemote || !workingDirectory)
        return std::nullopt;
    const std::optional<Info> known = info(*workingDirectory, statusBarMaxAge);
    if (!known)
        return std::nullopt;
    return GitStatusText::summary(known->status);
}

Result<GitContext::Read, GitError> GitContext::readRepository(const std::string& directory,
                                                              std::stop_token stop) {
    // The runner's fixed options keep a repository named by any program's directory report from running
    // programs of its own (hooks, fsmonitor, external diff and signing tools).
    const GitRunner runner;
    auto repository = GitRepository::discover(directory, runner, stop);
    if (!repository)
        return fail(repository.error());
    auto status = repository->status(stop);
    if (!status)
        return fail(status.error());
    return Read{repository->rootPath, std::move(*status)};
}

} // namespace ravlen
