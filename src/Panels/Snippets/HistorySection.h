#pragma once
// The lower part of the snippets panel: the recorded commands that match the search, newest first, at
// most 40. A row places its command at the focused pane's prompt, never running it; "Clear History"
// deletes the history file. The file is read each time the section is rebuilt.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QAbstractButton>
#include <QWidget>

#include "SessionStore/HistoryEntry.h"
#include "Views/Kit/WindowColours.h"

#include <functional>
#include <string_view>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace ravlen {

class LineLimitedLabel;

class HistoryRow final : public QAbstractButton {
    Q_OBJECT

public:
    explicit HistoryRow(QWidget* parent = nullptr);
    void setEntry(const HistoryEntry& entry, const WindowColours& palette);
    const HistoryEntry& entry() const { return entry_; }
    LineLimitedLabel* commandLabel() const { return command_; }
    QLabel* detailLabel() const { return detail_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HistoryEntry entry_;
    LineLimitedLabel* command_;
    QLabel* detail_;
};

class HistorySection final : public QWidget {
    Q_OBJECT

public:
    // The search of the history file: the matching entries, oldest first.
    using Search = std::function<std::vector<HistoryEntry>(std::string_view query)>;

    HistorySection(Search search, QWidget* parent = nullptr);

    // Reads the file again and shows its rows.
    void rebuild(const WindowColours& palette);

    QLineEdit* searchField() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QLabel* heading() const { return heading_; }
    const std::vector<HistoryRow*>& rows() const { return rows_; }

signals:
    void queryChanged();
    void insertRequested(const std::string& command);
    void clearRequested();

private:
    Search read_;
    QFrame* divider_;
    QLabel* heading_;
    QLineEdit* search_;
    QVBoxLayout* rowsLayout_;
    QPushButton* clear_;
    std::vector<HistoryRow*> rows_;
};

} // namespace ravlen
