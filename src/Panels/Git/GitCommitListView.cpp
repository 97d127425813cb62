/*
 * Lists commits as boxes of two labels, subject over detail. setCommits() does all the updating:
 * it sets the failure line, rebuilds the boxes if the commits differ from the stored copy, then
 * refreshes colours and details on every call. commits_ and entries_ run in parallel, so index i
 * in one belongs to index i in the other.
 */
#include "Panels/Git/GitCommitListView.h"

#include "Panels/Git/GitPanelTexts.h"
#include "Panels/Kit/PanelPalette.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/LineLimitedLabel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ravlen {

GitCommitListView::GitCommitListView(QWidget* parent)
    : QWidget(parent), heading_(new QLabel(QString::fromUtf8(GitPanelTexts::recentCommits))),
      failureLabel_(new QLabel), entriesLayout_(new QVBoxLayout) {
    heading_->setTextFormat(Qt::PlainText);
    heading_->setFont(Fonts::system(10, QFont::Bold));
    failureLabel_->setTextFormat(Qt::PlainText);
    failureLabel_->setFont(Fonts::system(11));
    // An error can be long, so it wraps instead of widening the panel.
    failureLabel_->setWordWrap(true);
    failureLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failureLabel_->hide();
    entriesLayout_->setContentsMargins(0, 0, 0, 0);
    entriesLayout_->setSpacing(4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(heading_);
    layout->addWidget(failureLabel_);
    layout->addLayout(entriesLayout_);
}

void GitCommitListView::setCommits(const std::vector<GitCommit>& commits, SystemTime now,
                                   const WindowColours& palette, const std::string& locale,
                                   const std::optional<std::string>& failure) {
    setTextColour(*heading_, palette.secondaryText());
    setTextColour(*failureLabel_, palette.secondaryText());
    const QString failureText =
        failure ? QString::fromStdString(GitPanelTexts::commitsFailed(*failure)) : QString();
    // Setting a label's text drops its selection, so an unchanged message is left alone.
    if (failureLabel_->text() != failureText)
        failureLabel_->setText(failureText);
    // A failure does not clear the list: whatever commits were passed with it are still shown
    // below.
    failureLabel_->setVisible(failure.has_value());
    if (commits != commits_ || entries_.size() != commits.size()) {
        commits_ = commits;
        // Both labels are children of their box, so deleting the box frees them and takes it out
        // of the layout. The pointers in entries_ dangle from then on, which is why the vector is
        // cleared before it is refilled.
        for (const Entry& entry : entries_)
            delete entry.subject->parentWidget();
        entries_.clear();
        for (const GitCommit& commit : commits_) {
            auto* box = new QWidget(this);
            auto* lines = new QVBoxLayout(box);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(1);
            auto* subject = new LineLimitedLabel(2, box);
            subject->setFont(Fonts::system(12));
            // The subject depends on the commit alone, so it is set once here; the detail's text
            // changes with time and is left to the loop below.
            subject->setFullText(QString::fromStdString(GitPanelTexts::oneLine(commit.subject)));
            auto* detail = new QLabel(box);
            detail->setTextFormat(Qt::PlainText);
            detail->setFont(Fonts::system(10));
            detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            lines->addWidget(subject);
            lines->addWidget(detail);
            entriesLayout_->addWidget(box);
            entries_.push_back({subject, detail});
        }
    }
    // Runs even when no box was rebuilt, because the palette may have changed and the relative
    // dates move on with `now`.
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const Entry& entry = entries_[index];
        setTextColour(*entry.subject, palette.primary());
        setTextColour(*entry.detail, palette.secondaryText());
        const QString detail =
            QString::fromStdString(GitPanelTexts::commitDetail(commits_[index], now, locale));
        // A detail that still reads "2 hours ago" keeps its selection; only one whose wording has
        // changed is set again.
        if (entry.detail->text() != detail)
            entry.detail->setText(detail);
    }
}

} // namespace ravlen
