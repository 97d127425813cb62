/*
 * Shows the git state of a window's focused pane: either a message or a scrolling repository view
 * with branch, status groups, diff and commits. Changes in the panes, settings, status cache and
 * tabs schedule sync(), which asks git_ for the body and fills the matching view. Commit and diff
 * signals from git_ refresh only their own part. Clicks go the other way, as requests to git_,
 * whose signals then bring the result back. git_ can become null while the view still exists, so
 * the paths that use it check first.
 */
#include "Panels/Git/GitPanelView.h"

#include "AppCore/AppModel.h"
#include "AppCore/Formatters.h"
#include "AppCore/GitStatusText.h"
#include "AppCore/WindowState.h"
#include "Panels/Diff/DiffTextView.h"
#include "Panels/Git/GitCommitListView.h"
#include "Panels/Git/GitPanelTexts.h"
#include "Panels/Git/GitStatusGroupView.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelMessage.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravlen {

GitPanelView::GitPanelView(WindowState& state, AppModel& model, QWidget* parent)
    : QWidget(parent), state_(state), model_(model), git_(&model.gitWindow(state)) {
    // Paired with closeView() in the destructor.
    git_->openView();
    setObjectName(QStringLiteral("GitPanel"));
    setAutoFillBackground(true);
    // The callback runs on a later click, when git_ may be gone, so it checks again.
    header_ = new PanelHeader(QString::fromUtf8(GitPanelTexts::title),
                              QString::fromUtf8(GitPanelTexts::subtitle), [this] {
                                  if (git_)
                                      git_->refresh();
                              });
    message_ = new PanelMessage;
    buildRepositoryView();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(message_, 1);
    layout->addWidget(repositoryView_, 1);
    // Both start hidden; the sync() at the end of the constructor shows one of them.
    message_->hide();
    repositoryView_->hide();

    // These signals ask for a later sync() instead of running it at once, since one user action
    // can set off several of them.
    const auto schedule = [this] { syncCall_.schedule(); };
    connect(&model_.panes(), &PaneSessions::tickChanged, this, schedule);
    connect(&model_.state(), &AppState::settingsChanged, this, schedule);
    for (auto signal : {&GitStatusCache::infosChanged, &GitStatusCache::missingChanged,
                        &GitStatusCache::refusalsChanged, &GitStatusCache::failuresChanged})
        connect(&model_.git(), signal, this, schedule);
    connect(&state_, &WindowState::tabsChanged, this, schedule);
    connect(&state_, &WindowState::selectedTabIDChanged, this, schedule);
    // These touch one block each, so they update it directly without choosing the body again.
    connect(git_, &GitWindowModel::commitsChanged, this, [this] { syncCommits(); });
    connect(git_, &GitWindowModel::diffChanged, this, [this] { syncDiffBox(); });
    connect(git_, &GitWindowModel::diffSubjectChanged, this, [this] { syncDiffBox(); });
    // Comes last because it uses the widgets built above.
    sync();
}

GitPanelView::~GitPanelView() {
    if (!git_)
        return;
    // Cut the connections before closeView(), so that no signal it causes runs a handler on a view
    // being destroyed.
    disconnect(git_, nullptr, this, nullptr);
    git_->closeView();
}

// Dereferences git_ without a check, so callers must have made sure it is set, as syncDiffBox()
// does. No subject gives an empty title.
std::string GitPanelView::diffTitle() const {
    const std::optional<GitWindowModel::DiffSubject>& subject = git_->diffSubject();
    return subject ? GitPanelTexts::diffTitle(subject->path, subject->staged) : std::string();
}

// Builds the widgets once; later syncs only change their texts, colours and visibility. Widgets
// created without a parent get one when their layout or the scroll area takes them.
void GitPanelView::buildRepositoryView() {
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(12, 12, 12, 12);
    blocks->setSpacing(12);

    auto* branchBlock = new QVBoxLayout;
    branchBlock->setSpacing(2);
    auto* branchRow = new QHBoxLayout;
    branchRow->setSpacing(4);
    branchSymbol_ = new SymbolView;
    branchSymbol_->setSymbol("arrow.triangle.branch");
    branchSymbol_->setPointSize(13);
    branchLabel_ = plainLabel(13, QFont::DemiBold);
    branchRow->addWidget(branchSymbol_, 0, Qt::AlignVCenter);
    branchRow->addWidget(branchLabel_, 1);
    rootLabel_ = plainLabel(11);
    upstreamLabel_ = plainLabel(11);
    for (QLabel* label : {branchLabel_, rootLabel_, upstreamLabel_})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    branchBlock->addLayout(branchRow);
    branchBlock->addWidget(rootLabel_);
    branchBlock->addWidget(upstreamLabel_);
    blocks->addLayout(branchBlock);

    // showRepository() fills these by index, so its arrays of entries and dot colours must keep
    // this order.
    groups_ = {new GitStatusGroupView("Staged", true), new GitStatusGroupView("Changes", false),
               new GitStatusGroupView("Untracked", std::nullopt),
               new GitStatusGroupView("Conflicts", std::nullopt)};
    for (GitStatusGroupView* group : groups_) {
        connect(group, &GitStatusGroupView::diffRequested, this,
                [this](const std::string& path, bool staged) {
                    // The root is read at the time of the click, so the diff is asked of the
                    // repository now shown. If the body has become something else, the click does
                    // nothing.
                    if (const auto* repository = std::get_if<GitPanelBody::Repository>(&shownBody_))
                        showDiff(path, staged, repository->info.root);
                });
        blocks->addWidget(group);
    }
    cleanLabel_ = plainLabel(12);
    cleanLabel_->setText(QString::fromUtf8(GitPanelTexts::workingTreeClean));
    blocks->addWidget(cleanLabel_);

    diffBox_ = new QWidget;
    auto* diffLayout = new QVBoxLayout(diffBox_);
    diffLayout->setContentsMargins(0, 0, 0, 0);
    diffLayout->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    diffTitleLabel_ = new ElidedLabel(Qt::ElideMiddle);
    diffTitleLabel_->setFont(Fonts::system(11, QFont::DemiBold));
    closeDiffButton_ = panelIconButton("xmark", QStringLiteral("Close diff"), 9);
    // Only the model is told. The box goes away when a diff signal runs syncDiffBox() and it finds
    // neither a diff nor a failure.
    connect(closeDiffButton_, &IconButton::triggered, this, [this] {
        if (git_)
            git_->closeDiff();
    });
    titleRow->addWidget(diffTitleLabel_, 1);
    titleRow->addStretch(0);
    titleRow->addWidget(closeDiffButton_, 0, Qt::AlignVCenter);
    diffView_ = new DiffTextView;
    diffTruncatedLabel_ = plainLabel(10);
    diffTruncatedLabel_->setText(QString::fromUtf8(GitPanelTexts::diffTruncated));
    diffFailureLabel_ = plainLabel(11);
    diffFailureLabel_->setWordWrap(true);
    diffFailureLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    diffLayout->addLayout(titleRow);
    diffLayout->addWidget(diffFailureLabel_);
    diffLayout->addWidget(diffView_);
    diffLayout->addWidget(diffTruncatedLabel_);
    diffBox_->hide();
    blocks->addWidget(diffBox_);

    commitList_ = new GitCommitListView;
    blocks->addWidget(commitList_);
    // Takes up the spare height, so the blocks stay at the top of a tall panel.
    blocks->addStretch(1);

    repositoryView_ = panelScrollArea(QStringLiteral("GitRepositoryView"), content);
}

void GitPanelView::sync() {
    // This run does the work of a sync still waiting, so that one is dropped.
    syncCall_.cancel();
    if (!git_)
        return; // the window is going
    // Must come before the body is shown, because showRepository() and the functions it calls read
    // colours_.palette(). Widgets not coloured here are given the palette by those functions.
    if (colours_.apply(*this, *header_, model_.state())) {
        const WindowColours& palette = colours_.palette();
        message_->setThemePalette(palette);
        branchSymbol_->setColour(palette.primary());
        for (QLabel* label :
             {rootLabel_, upstreamLabel_, cleanLabel_, diffTruncatedLabel_, diffFailureLabel_})
            setTextColour(*label, palette.secondaryText());
        closeDiffButton_->setThemePalette(palette);
    }

    // Kept as a member because the groups' click handler needs the repository's root later.
    // showRepository() receives a reference into it, so shownBody_ must not be replaced while that
    // runs.
    shownBody_ = git_->look(state_.focusedPane());
    if (const auto* remote = std::get_if<GitPanelBody::Remote>(&shownBody_))
        showMessage(QString::fromStdString(GitPanelTexts::remoteMessage(remote->host)));
    else if (const auto* repository = std::get_if<GitPanelBody::Repository>(&shownBody_))
        showRepository(repository->info);
    else if (const auto* refused = std::get_if<GitPanelBody::Refused>(&shownBody_))
        showMessage(QString::fromStdString(refused->reason));
    else if (const auto* failed = std::get_if<GitPanelBody::Failed>(&shownBody_))
        showMessage(QString::fromStdString(GitPanelTexts::statusFailed(failed->reason)));
    else if (std::holds_alternative<GitPanelBody::NotARepository>(shownBody_))
        showMessage(QString::fromUtf8(GitPanelTexts::notARepository));
    else
        showMessage(QString::fromUtf8(GitPanelTexts::noSession));
}

void GitPanelView::showMessage(const QString& text) {
    message_->setText(text);
    // Hide one before showing the other: both have stretch 1 and would share the panel's height if
    // visible together.
    repositoryView_->hide();
    message_->show();
}

void GitPanelView::showRepository(const GitStatusCache::Info& info) {
    const GitStatus& status = info.status;
    // Branch names and folder paths can hold odd characters, so both are made one line before
    // display.
    setShownText(*branchLabel_, GitPanelTexts::oneLine(GitStatusText::branchLabel(status)));
    setShownText(*rootLabel_, GitPanelTexts::oneLine(Formatters::abbreviate(
                                  info.root.string(), model_.environment().homeFolder)));
    const std::optional<std::string> upstream = GitPanelTexts::upstreamLine(status);
    setShownText(*upstreamLabel_, upstream.value_or(""));
    upstreamLabel_->setVisible(upstream.has_value());

    // Index for index the same order as groups_: staged, changes, untracked, conflicts. With three
    // untracked files and nothing else the sizes are 0, 0, 3, 0, and only the third group is
    // visible.
    const std::array<std::vector<GitStatusEntry>, 4> entries{status.staged(), status.unstaged(),
                                                             status.untracked(), status.conflicted()};
    const std::array<QColor, 4> dots{statusColour(colours_.palette(), StatusTone::added),
                                     statusColour(colours_.palette(), StatusTone::changed),
                                     colours_.palette().secondaryText(),
                                     statusColour(colours_.palette(), StatusTone::removed)};
    for (std::size_t index = 0; index < groups_.size(); ++index) {
        groups_[index]->setEntries(entries[index], dots[index], colours_.palette());
        groups_[index]->setVisible(!entries[index].empty());
    }
    cleanLabel_->setVisible(status.isClean());
    // Both are refreshed here as well as on their own signals, so a new palette reaches them and
    // the commit dates keep up with the clock.
    syncDiffBox();
    syncCommits();
    message_->hide();
    repositoryView_->show();
}

// Draws one of three states: neither diff nor failure hides the whole box, a diff shows the text,
// and a failure shows its message. The two are tested separately, so both would show if the model
// held both.
void GitPanelView::syncDiffBox() {
    if (!git_)
        return;
    diffTitleLabel_->setFullText(QString::fromStdString(diffTitle()));
    setTextColour(*diffTitleLabel_, colours_.palette().primary());
    const std::optional<GitDiff>& diff = git_->diff();
    const std::optional<std::string>& failure = git_->diffFailure();
    if (diff) {
        // An empty diff still opens the box, with a placeholder in place of rows. It starts with
        // "(", so DiffLines treats it as plain and gives it the primary colour.
        diffView_->setDiff(diff->isEmpty() ? std::string(GitPanelTexts::noTextualChanges) : diff->text,
                           colours_.palette());
        diffTruncatedLabel_->setVisible(diff->truncated);
    } else {
        diffTruncatedLabel_->hide();
    }
    // Without a failure the label is emptied as well as hidden, so no old message stays in it.
    setShownText(*diffFailureLabel_, failure ? GitPanelTexts::diffFailed(*failure) : std::string());
    diffFailureLabel_->setVisible(failure.has_value());
    // With no diff the view is only hidden and keeps its last text; setDiff() compares against
    // that when a diff arrives.
    diffView_->setVisible(diff.has_value());
    diffBox_->setVisible(diff.has_value() || failure.has_value());
}

// The empty locale means the user's own. The time comes from the model's scheduler, the reference
// for every relative date in the list.
void GitPanelView::syncCommits() {
    if (git_)
        commitList_->setCommits(git_->commits(), model_.scheduler().now(), colours_.palette(), {},
                                git_->commitsFailure());
}

// Only passes the request on; the box changes when git_ signals a new subject or diff.
void GitPanelView::showDiff(const std::string& path, bool staged, const std::filesystem::path& root) {
    if (git_)
        git_->showDiff(path, staged, root);
}

} // namespace ravlen
