#pragma once
// One group of the git panel's changed files: its heading with the count of all its entries, and a row for
// each of the first 200. Rows are reused when the status is read again, so a redraw moves nothing.

#include "GitKit/GitModels.h"
#include "Views/Kit/WindowColours.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ravlen {

class GitFileRow;

class GitStatusGroupView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t maximumRows = 200;

    // `staged` is set for the groups whose rows show a diff when pressed.
    GitStatusGroupView(std::string title, std::optional<bool> staged, QWidget* parent = nullptr);

    void setEntries(const std::vector<GitStatusEntry>& entries, const QColor& dotColour,
                    const WindowColours& palette);

    QLabel* heading() const { return heading_; }
    const std::vector<GitFileRow*>& rows() const { return rows_; }
    std::optional<bool> staged() const { return staged_; }

signals:
    // A row of a group with a staged flag was pressed.
    void diffRequested(const std::string& path, bool staged);

private:
    std::string title_;
    std::optional<bool> staged_;
    QLabel* heading_;
    QVBoxLayout* rowsLayout_;
    std::vector<GitFileRow*> rows_;
};

} // namespace ravlen
