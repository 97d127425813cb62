#pragma once
// The read-only git panel: the focused local pane's repository (branch, upstream, changed files in four
// groups, one file's diff on request, the recent commits) or a message saying why there is none. It draws
// the window's git model, which it asks again on every redraw, and runs no git itself. Redraws update the
// widgets in place.

#include "AppCore/GitPanelBody.h"
#include "AppCore/GitWindowModel.h"
#include "GitKit/GitModels.h"
#include "Panels/Kit/PanelColours.h"
#include "Views/Kit/CoalescedCall.h"

#include <QPointer>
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
    GitPanelView(WindowState& state, AppModel& model, QWidget* parent = nullptr);
    // The window's git model drops what it read for this panel once no panel shows it.
    ~GitPanelView() override;

    // Redraws now instead of on the next turn of the event loop; sync() drops the call still waiting.
    void syncNow() { sync(); }
    // Asks for a file's diff: the title changes at once, the text when the newest answer arrives.
    void showDiff(const std::string& path, bool staged, const std::filesystem::path& root);

    // What the window's git model holds for the panel, while the window lives.
    const std::vector<GitCommit>& commits() const { return git_->commits(); }
    const std::optional<GitDiff>& diff() const { return git_->diff(); }
    std::string diffTitle() const;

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
    QLabel* diffFailureLabel() const { return diffFailureLabel_; }
    GitCommitListView* commitList() const { return commitList_; }

private:
    void buildRepositoryView();
    void sync();
    void showMessage(const QString& text);
    void showRepository(const GitStatusCache::Info& info);
    void syncDiffBox();
    void syncCommits();

    WindowState& state_;
    AppModel& model_;
    QPointer<GitWindowModel> git_; // goes with the window, which may be before this panel
    PanelColours colours_;
    GitPanelBody::Body shownBody_ = GitPanelBody::NoSession{};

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
    QLabel* diffFailureLabel_ = nullptr;
    GitCommitListView* commitList_ = nullptr;

    CoalescedCall syncCall_{*this, [this] { sync(); }};
};

} // namespace ravlen
