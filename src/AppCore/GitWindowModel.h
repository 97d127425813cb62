#pragma once
// One window's git panel data: which body the panel shows for the focused pane (the status comes from the
// shared git-status cache), the recent commits of the repository shown, and one file's diff on request,
// read again at each status read of its repository on display that may have changed its file, and on
// refresh. Commits and diffs are read off the GUI thread through the read-only git client; of each kind only
// the newest request's answer is kept, and a read that fails keeps what failed. The data lives while a panel
// shows it: when the last panel goes, its reads stop and every field returns to its initial value. Lives on
// the GUI thread; `commits`, `diff` and `diffSubject` are observed (with the failures of the first two).

#include "AppCore/BackgroundCalls.h"
#include "AppCore/GitPanelBody.h"
#include "AppCore/GitStatusCache.h"
#include "GitKit/GitModels.h"
#include "GitKit/GitRunner.h"
#include "Support/Identifiers.h"
#include "TerminalCore/ObservedFields.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class GitWindowModel final : public QObject, public ObservedFields<GitWindowModel> {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds statusMaxAge{4};
    static constexpr std::int64_t commitLimit = 15;
    static constexpr std::int64_t diffByteLimit = 256 * 1024;

    // The file whose diff was asked for last; it stays when the diff is closed.
    struct DiffSubject {
        std::string path; // as the status gives it, relative to the root
        bool staged = false;
        bool operator==(const DiffSubject&) const = default;
    };

    // What the model reads of a pane, asked at the moment it is needed.
    struct Inputs {
        // The machine the pane works on when it is not this one.
        std::function<std::optional<std::string>(const PaneID&)> remoteHost;
        // The directory the pane's session reported; none without a session.
        std::function<std::optional<std::string>(const PaneID&)> workingDirectory;
    };

    GitWindowModel(GitStatusCache& statuses, Inputs inputs, QObject* parent = nullptr);
    // Reads still out are stopped, and their answers never touch this model.
    ~GitWindowModel() override;

    const std::vector<GitCommit>& commits() const { return commits_; }
    // Why the last commit read failed, in git's words; none after a read that succeeded.
    const std::optional<std::string>& commitsFailure() const { return commitsFailure_; }
    const std::optional<GitDiff>& diff() const { return diff_; }
    // Why the diff asked for last could not be read; the diff box shows it in place of the diff.
    const std::optional<std::string>& diffFailure() const { return diffFailure_; }
    const std::optional<DiffSubject>& diffSubject() const { return diffSubject_; }
    const GitRunner& runner() const { return runner_; }

    // The body for the focused pane, asking the status cache again each time (it reads a status older
    // than `statusMaxAge` anew). A repository shown with a status read since the commits were asked for
    // has its commits read again; any other body stops a commit read still out. A repository shown with a
    // status read since has its open diff, if the diff is of it, read again, unless nothing in the status
    // says its file may have changed.
    GitPanelBody::Body look(const std::optional<PaneID>& focusedPane);
    // Reads the directory the last look found again, unless a read of it is running, and the open diff.
    void refresh();
    // Names the diff's subject at once; the diff follows when the newest request's answer arrives, or what
    // failed. `path` keeps git's bytes.
    void showDiff(const std::string& path, bool staged, const std::filesystem::path& root);
    void closeDiff();

    // A panel that shows this model opens a view when it is made and closes it when it goes.
    void openView();
    void closeView();

    // Every commit and diff read goes through `runner`; tests hand in one with another git program.
    void setRunner(GitRunner runner) { runner_ = std::move(runner); }

signals:
    void commitsChanged();
    void diffChanged();
    void diffSubjectChanged();

private:
    GitPanelBody::Body known(const std::string& directory);
    void followCommits(const GitStatusCache::Info& info);
    void stopCommits();
    void followDiff(const GitStatusCache::Info& info);
    void readDiff();
    bool diffIsOpen() const;

    GitStatusCache& statuses_;
    Inputs inputs_;
    GitRunner runner_;
    int openViews_ = 0;
    std::optional<std::string> lastDirectory_;
    std::string commitsKey_; // the root and status time the commits were last asked for
    std::vector<GitCommit> commits_;
    std::optional<std::string> commitsFailure_;
    std::optional<GitDiff> diff_;
    std::optional<std::string> diffFailure_;
    std::optional<DiffSubject> diffSubject_;
    std::filesystem::path diffRoot_;                // the repository of the diff's subject
    std::optional<GitStatusCache::Info> shownInfo_; // the repository and status the last look showed
    BackgroundCalls calls_{this};                   // declared last: stopped first
};

} // namespace ravlen
