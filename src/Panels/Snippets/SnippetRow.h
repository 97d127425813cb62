#pragma once
// One snippet of the snippets panel: its name, its command cut after two lines, and three buttons
// (favourite, edit, use). The row only reports what was asked; the panel carries it out.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "SessionStore/Snippet.h"
#include "Views/Kit/WindowColours.h"

namespace ravlen {

class ElidedLabel;
class IconButton;
class LineLimitedLabel;

class SnippetRow final : public QWidget {
    Q_OBJECT

public:
    explicit SnippetRow(QWidget* parent = nullptr);

    void setSnippet(const Snippet& snippet, const WindowColours& palette);
    const Snippet& snippet() const { return snippet_; }

    ElidedLabel* nameLabel() const { return name_; }
    LineLimitedLabel* commandLabel() const { return command_; }
    IconButton* favoriteButton() const { return favoriteButton_; }
    IconButton* editButton() const { return editButton_; }
    IconButton* useButton() const { return useButton_; }

signals:
    void favoriteToggled();
    void editRequested();
    void useRequested();

private:
    Snippet snippet_;
    ElidedLabel* name_;
    LineLimitedLabel* command_;
    IconButton* favoriteButton_;
    IconButton* editButton_;
    IconButton* useButton_;
};

} // namespace ravlen
