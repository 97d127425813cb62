#include "AppCore/GitWindowModel.h"

#include "GitKit/GitRepository.h"

#include <algorithm>

namespace ravlen {
namespace {

constexpr const char* commitsCall = "commits";
constexpr const char* diffCall = "diff";

// A status read anew has a new time: the commits are read again with it.
std::string commitsKey(const GitStatusCache::Info& info) {
    return info.root.string() + '\n' +
           std::to_string(
               std::chrono::duration_cast<std::chrono::nanoseconds>(info.fetchedAt.time_since_epoch())
                   .count());
}

} // namespace

GitWindowModel::GitWindowModel(GitStatusCache& statuses, Inputs inputs, QObject* parent)
    : QObject(parent), statuses_(statuses), inputs_(std::move(inputs)) {}

GitWindowModel::~GitWindowModel() = default;

GitPanelBody::Body GitWindowModel::look(const std::optional<PaneID>& focusedPane) {
    GitPanelBody::Focus focus;
    if (focusedPane) {
        focus.remoteHost = inputs_.remoteHost(*focusedPane);
        focus.workingDirectory = inputs_.workingDirectory(*focusedPane);
    }
    // A remote pane's directory is the remote shell's: Refresh reads nothing here for it.
    lastDirectory_ = focus.remoteHost ? std::nullopt : focus.workingDirectory;
    GitPanelBody::Body body =
        GitPanelBody::choose(focus, [this](const std::string& directory) { return known(directory); });
    if (const auto* repository = std::get_if<GitPanelBody::Repository>(&body)) {
        followCommits(repository->info);
        followDiff(repository->info);
    } else {
        stopCommits();
    }
    return body;
}

GitPanelBody::Body GitWindowModel::known(const std::string& directory) {
    if (std::optional<GitStatusCache::Info> info = statuses_.info(directory, statusMaxAge))
        return GitPanelBody::Repository{std::move(*info)};
    if (std::optional<std::string> reason = statuses_.refusal(directory))
        return GitPanelBody::Refused{std::move(*reason)};
    if (std::optional<std::string> reason = statuses_.failure(directory))
        return GitPanelBody::Failed{std::move(*reason)};
    return GitPanelBody::NotARepository{};
}

void GitWindowModel::followCommits(const GitStatusCache::Info& info) {
    std::string key = commitsKey(info);
    if (key == commitsKey_)
        return;
    commitsKey_ = std::move(key);
    // Under one key, a newer read stops the older one: the list shown is always the newest asked for.
    calls_.run(
        commitsCall,
        [repository = GitRepository{info.root, runner_}](std::stop_token stop) {
            return repository.recentCommits(commitLimit, std::move(stop));
        },
        [this](Result<std::vector<GitCommit>, GitError> answer) {
            std::optional<std::string> failure;
            if (!answer && answer.error().kind != GitError::Kind::cancelled)
                failure = answer.error().description();
            const bool failureChanged = failure != commitsFailure_;
            commitsFailure_ = std::move(failure);
            if (!assign(commits_, answer ? std::move(*answer) : std::vector<GitCommit>{},
                        &GitWindowModel::commitsChanged) &&
                failureChanged)
                emit commitsChanged();
        });
}

// The commit read belongs to the repository view: it ends with it, and starts again when it returns.
void GitWindowModel::stopCommits() {
    calls_.stop(commitsCall);
    commitsKey_.clear();
}

// A diff shown, or on its way, is one of the repository as it was: at each status read of that repository the
// same file's diff is read again (after a stash, it is empty), since an edit that makes a changed file's
// change bigger leaves its status as it was. Only a read that lists the file nowhere and brings the same
// status as before says the file cannot have changed. A closed diff stays closed.
void GitWindowModel::followDiff(const GitStatusCache::Info& info) {
    const bool sameRead =
        shownInfo_ && shownInfo_->root == info.root && shownInfo_->fetchedAt == info.fetchedAt;
    const bool sameStatus = shownInfo_ && shownInfo_->root == info.root && shownInfo_->status == info.status;
    shownInfo_ = info;
    if (sameRead || !diffSubject_ || diffRoot_ != info.root || !diffIsOpen())
        return;
    const std::vector<GitStatusEntry>& entries = info.status.entries;
    const bool listed = std::any_of(entries.begin(), entries.end(), [this](const GitStatusEntry& entry) {
        return entry.path == diffSubject_->path || entry.originalPath == diffSubject_->path;
    });
    if (listed || !sameStatus || info.status.isTruncated)
        readDiff();
}

bool GitWindowModel::diffIsOpen() const {
    return diff_ || diffFailure_ || calls_.isRunning(diffCall);
}

void GitWindowModel::refresh() {
    if (lastDirectory_)
        statuses_.refresh(*lastDirectory_);
    if (diffSubject_ && diffIsOpen())
        readDiff();
}

void GitWindowModel::showDiff(const std::string& path, bool staged, const std::filesystem::path& root) {
    assign(diffSubject_, DiffSubject{path, staged}, &GitWindowModel::diffSubjectChanged);
    diffRoot_ = root;
    readDiff();
}

void GitWindowModel::readDiff() {
    // Every diff read shares one key, so a newer press stops the older read and only its answer is kept:
    // an earlier file's diff can never arrive under a later file's title.
    calls_.run(
        diffCall,
        [repository = GitRepository{diffRoot_, runner_}, subject = *diffSubject_](std::stop_token stop) {
            return repository.diff(subject.staged, subject.path, diffByteLimit, std::move(stop));
        },
        [this, subject = *diffSubject_, root = diffRoot_](Result<GitDiff, GitError> answer) {
            // An answer for another file than the one named now is never shown under its title.
            if (diffSubject_ != subject || diffRoot_ != root)
                return;
            if (!answer && answer.error().kind == GitError::Kind::cancelled)
                return;
            std::optional<GitDiff> diff;
            std::optional<std::string> failure;
            if (answer)
                diff = std::move(*answer);
            else
                failure = answer.error().description();
            const bool failureChanged = failure != diffFailure_;
            diffFailure_ = std::move(failure);
            if (!assign(diff_, std::move(diff), &GitWindowModel::diffChanged) && failureChanged)
                emit diffChanged();
        });
}

void GitWindowModel::closeDiff() {
    calls_.stop(diffCall);
    const bool hadFailure = diffFailure_.has_value();
    diffFailure_.reset();
    if (!assign(diff_, std::optional<GitDiff>(), &GitWindowModel::diffChanged) && hadFailure)
        emit diffChanged();
}

void GitWindowModel::openView() {
    ++openViews_;
}

void GitWindowModel::closeView() {
    if (openViews_ == 0 || --openViews_ > 0)
        return;
    calls_.stop(commitsCall);
    calls_.stop(diffCall);
    commitsKey_.clear();
    lastDirectory_.reset();
    diffRoot_.clear();
    shownInfo_.reset();
    commitsFailure_.reset();
    diffFailure_.reset();
    assign(commits_, std::vector<GitCommit>{}, &GitWindowModel::commitsChanged);
    assign(diff_, std::optional<GitDiff>(), &GitWindowModel::diffChanged);
    assign(diffSubject_, std::optional<DiffSubject>(), &GitWindowModel::diffSubjectChanged);
}

} // namespace ravlen
