#pragma once
// The git panel's recent commits: a heading and, per commit, its subject (two lines at most) over its
// short hash, author and date relative to now, all selectable. Entries are rebuilt only when the list of
// commits changes, so a selection survives the panel's redraws.

#include "GitKit/GitModels.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ravlen {

class LineLimitedLabel;

class GitCommitListView : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        LineLimitedLabel* subject;
        QLabel* detail;
    };

    explicit GitCommitListView(QWidget* parent = nullptr);

    // `locale` as RelativeDate takes it. `failure`, when set, says under the heading why the commits could
    // not be read.
    void setCommits(const std::vector<GitCommit>& commits, SystemTime now, const WindowColours& palette,
                    const std::string& locale = {}, const std::optional<std::string>& failure = std::nullopt);

    QLabel* heading() const { return heading_; }
    QLabel* failureLabel() const { return failureLabel_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    QLabel* heading_;
    QLabel* failureLabel_;
    QVBoxLayout* entriesLayout_;
    std::vector<GitCommit> commits_;
    std::vector<Entry> entries_;
};

} // namespace ravlen
