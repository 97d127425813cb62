#pragma once
// The snippets panel: the model's snippets filtered and ordered favourites first, with a star, an edit
// button that opens the snippet editor over the window, and a use button that opens the window's snippet
// sheet; below them, while the settings record history, the command-history section. Updates happen in
// place, so the fields' carets and the scroll stay where they are.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QPointer>
#include <QWidget>

#include "Panels/Kit/PanelColours.h"
#include "Panels/Snippets/HistorySection.h"
#include "SessionStore/Snippet.h"
#include "Views/Kit/CoalescedCall.h"

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ravlen {

class AppModel;
class CardOverlay;
class PanelHeader;
class SnippetEditor;
class SnippetRow;
class WindowState;

class SnippetsPanelView final : public QWidget {
    Q_OBJECT

public:
    // `search` reads the history file; none reads the model's history store.
    SnippetsPanelView(WindowState& state, AppModel& model, HistorySection::Search search = {},
                      QWidget* parent = nullptr);
    ~SnippetsPanelView() override;

    // Redraws now instead of on the next turn of the event loop; sync() drops the call still waiting.
    void syncNow() { sync(); }
    // Opens the editor on a copy of `snippet`.
    void edit(const Snippet& snippet);

    PanelHeader* header() const { return header_; }
    QLineEdit* filterField() const { return filter_; }
    QPushButton* newButton() const { return newButton_; }
    QScrollArea* listView() const { return list_; }
    const std::vector<SnippetRow*>& rows() const { return rows_; }
    HistorySection* historySection() const { return history_; }
    // The open editor, or null.
    SnippetEditor* editor() const;

private:
    void sync();
    SnippetRow* makeRow();
    void toggleFavorite(const Uuid& id);
    void use(const Uuid& id);
    void closeEditor();

    WindowState& state_;
    AppModel& model_;
    PanelColours colours_;

    PanelHeader* header_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QPushButton* newButton_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<SnippetRow*> rows_;
    HistorySection* history_ = nullptr;
    QPointer<CardOverlay> editorOverlay_;

    CoalescedCall syncCall_{*this, [this] { sync(); }};
};

} // namespace ravlen
