#pragma once
// The read-only git panel: the focused local pane's repository (branch, upstream, changed files in four
// groups, one file's diff on request, the recent commits) or a message saying why there is none. The status
// comes from the shared git-status model and is asked again on every redraw; commits and diffs are read
// here through the read-only git client, off the GUI thread. Redraws update the widgets in place.

#include "AppCore/BackgroundCalls.h"
#include "GitKit/GitModels.h"
#include "GitKit/GitRunner.h"
#include "Panels/Git/GitPanelBody.h"
#include "Panels/Kit/PanelColours.h"
#include "Views/Kit/CoalescedCall.h"

#include <QWidget>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;

namespace ravlen {

class AppModel;
class DiffTextView;
class ElidedLabel;
class GitCommitListView;
class GitStatusGroupView;
class IconButton;
class PanelHeader;
class PanelMessage;
class SymbolView;
class WindowState;

class GitPanelView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds statusMaxAge{4};
    static constexpr std::int64_t commitLimit = 15;
    static constexpr std::int64_t diffByteLimit = 256 * 1024;

    // `runner` runs every commit and diff read; tests hand in one with another git program.
    GitPanelView(WindowState& state, AppModel& model, GitRunner runner = {}, QWidget* parent = nullptr);

    // Redraws now instead of on the next turn of the event loop; sync() drops the call still waiting.
    void syncNow() { sync(); }
    // Asks for a file's diff: the title changes at once, the text when the newest answer arrives.
    void showDiff(const std::string& path, bool staged, const std::filesystem::path& root);

    const std::vector<GitCommit>& commits() const { return commits_; }
    const std::optional<GitDiff>& diff() const { return diff_; }
    const std::string& diffTitle() const { return diffTitle_; }

    PanelHeader* header() const { return header_; }
    PanelMessage* message() const { return message_; }
    QScrollArea* repositoryView() const { return repositoryView_; }
    QLabel* branchLabel() const { return branchLabel_; }
    QLabel* rootLabel() const { return rootLabel_; }
    QLabel* upstreamLabel() const { return upstreamLabel_; }
    // Staged, Changes, Untracked, Conflicts.
    const std::array<GitStatusGroupView*, 4>& groups() const { return groups_; }
    QLabel* cleanLabel() const { return cleanLabel_; }
    QWidget* diffBox() const { return diffBox_; }
    ElidedLabel* diffTitleLabel() const { return diffTitleLabel_; }
    IconButton* closeDiffButton() const { return closeDiffButton_; }
    DiffTextView* diffView() const { return diffView_; }
    QLabel* diffTruncatedLabel() const { return diffTruncatedLabel_; }
    GitCommitListView* commitList() const { return commitList_; }

private:
    void buildRepositoryView();
    void sync();
    void showMessage(const QString& text);
    void showRepository(const GitContext::Info& info);
    void syncDiffBox();
    void loadCommits(const std::filesystem::path& root);
    void refresh();

    WindowState& state_;
    AppModel& model_;
    GitRunner runner_;
    PanelColours colours_;
    GitPanelBody::Body shownBody_ = GitPanelBody::NoSession{};
    std::optional<std::string> lastDirectory_;

    std::vector<GitCommit> commits_;
    std::optional<GitDiff> diff_;
    std::string diffTitle_;
    std::string commitsKey_; // the root and fetch time the commits were last asked for

    PanelHeader* header_ = nullptr;
    PanelMessage* message_ = nullptr;
    QScrollArea* repositoryView_ = nullptr;
    SymbolView* branchSymbol_ = nullptr;
    QLabel* branchLabel_ = nullptr;
    QLabel* rootLabel_ = nullptr;
    QLabel* upstreamLabel_ = nullptr;
    std::array<GitStatusGroupView*, 4> groups_{};
    QLabel* cleanLabel_ = nullptr;
    QWidget* diffBox_ = nullptr;
    ElidedLabel* diffTitleLabel_ = nullptr;
    IconButton* closeDiffButton_ = nullptr;
    DiffTextView* diffView_ = nullptr;
    QLabel* diffTruncatedLabel_ = nullptr;
    GitCommitListView* commitList_ = nullptr;

    CoalescedCall syncCall_{*this, [this] { sync(); }};
    BackgroundCalls calls_{this}; // declared last: stopped first
};

} // namespace ravlen
