/*
 * Connects the stored snippets and the command history to the widgets that show them. Changes to
 * the filter, the history search or the application state only schedule a redraw, and sync() then
 * brings colours, rows and history up to date in one pass. Row actions go the other way: they
 * change a copy of the model's snippets, set it and save it, and the rows follow through the
 * scheduled redraw. Editing happens in an overlay on the window, of which there is at most one per
 * panel.
 */
#include "Panels/Snippets/SnippetsPanelView.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "Panels/Kit/CardOverlay.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Panels/Snippets/SnippetEditor.h"
#include "Panels/Snippets/SnippetList.h"
#include "Panels/Snippets/SnippetRow.h"
#include "Panels/Snippets/SnippetsPanelTexts.h"
#include "Views/Kit/Fonts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

SnippetsPanelView::SnippetsPanelView(WindowState& state, AppModel& model, HistorySection::Search search,
                                     QWidget* parent)
    : QWidget(parent), state_(state), model_(model) {
    setObjectName(QStringLiteral("SnippetsPanel"));
    setAutoFillBackground(true);
    // Inside the lambda `state` is the model's AppState, not the WindowState parameter. It is held
    // by reference, so the model has to outlive the history section.
    if (!search)
        search = [&state = model.state()](std::string_view query) {
            return state.stores().history.search(query);
        };
    header_ = new PanelHeader(QString::fromUtf8(SnippetsPanelTexts::title),
                              QString::fromUtf8(SnippetsPanelTexts::subtitle));

    filter_ = panelFilterField(SnippetsPanelTexts::filterPlaceholder);
    newButton_ = smallButton(SnippetsPanelTexts::newSnippet);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(10, 0, 10, 10);
    stack->setSpacing(6);
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    stack->addLayout(rowsLayout_);
    history_ = new HistorySection(std::move(search));
    stack->addWidget(history_);
    // The stretch takes up leftover height, which keeps a short list at the top.
    stack->addStretch(1);
    list_ = panelScrollArea(QStringLiteral("SnippetList"), content);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addLayout(filterRow(filter_, {newButton_}));
    layout->addWidget(list_, 1);

    const auto schedule = [this] { syncCall_.schedule(); };
    connect(filter_, &QLineEdit::textChanged, this, schedule);
    connect(history_, &HistorySection::queryChanged, this, schedule);
    // The braced list compiles only while the signals share one signature; a signal with other
    // parameters needs a connect of its own.
    for (auto signal : {&AppState::snippetsChanged, &AppState::settingsChanged,
                        &AppState::systemIsDarkChanged, &AppState::increaseContrastChanged})
        connect(&model_.state(), signal, this, schedule);
    connect(newButton_, &QPushButton::clicked, this, [this] {
        Snippet fresh;
        // A fresh random id matches no stored snippet, so saving appends this one instead of
        // replacing another.
        fresh.id = Uuid::random();
        edit(fresh);
    });
    connect(history_, &HistorySection::insertRequested, this, [this](const std::string& command) {
        // Without a focused pane there is no prompt to insert at, and the click does nothing.
        if (const auto pane = state_.focusedPane())
            model_.insert(command, *pane);
    });
    connect(history_, &HistorySection::clearRequested, this, [this] {
        model_.state().stores().history.clear();
        // The redraw is scheduled here directly, so the emptied history shows without waiting for
        // a model signal.
        syncCall_.schedule();
    });
    sync();
}

// The overlay is built on the window and its callbacks hold `this`, so an open editor must not
// outlive the panel. If the window has already destroyed it, the QPointer is null and the delete
// does nothing.
SnippetsPanelView::~SnippetsPanelView() {
    delete editorOverlay_;
}

void SnippetsPanelView::sync() {
    syncCall_.cancel();
    colours_.apply(*this, *header_, model_.state());
    const auto shown = SnippetList::shown(model_.state().snippets(), filter_->text().toStdString());
    // Rows can be deleted at once because their own signals never lead straight here: a changed
    // model only schedules the redraw, so no row is removed in the middle of its click.
    while (rows_.size() > shown.size()) {
        delete rows_.back();
        rows_.pop_back();
    }
    while (rows_.size() < shown.size()) {
        rows_.push_back(makeRow());
        rowsLayout_->addWidget(rows_.back());
    }
    for (std::size_t index = 0; index < shown.size(); ++index)
        rows_[index]->setSnippet(shown[index], colours_.palette());

    // Recording off: no section, and the history file is not read.
    const bool recording = model_.state().settings().recordHistory;
    history_->setVisible(recording);
    if (recording)
        history_->rebuild(colours_.palette());
}

SnippetRow* SnippetsPanelView::makeRow() {
    auto* row = new SnippetRow;
    // The handlers read the row's snippet at the click, since a reused row may by then show a
    // different one than when it was made.
    connect(row, &SnippetRow::favoriteToggled, this, [this, row] { toggleFavorite(row->snippet().id); });
    connect(row, &SnippetRow::editRequested, this, [this, row] { edit(row->snippet()); });
    connect(row, &SnippetRow::useRequested, this, [this, row] { use(row->snippet().id); });
    return row;
}

void SnippetsPanelView::toggleFavorite(const Uuid& id) {
    std::vector<Snippet> snippets = model_.state().snippets();
    const auto found =
        std::find_if(snippets.begin(), snippets.end(), [&](const Snippet& each) { return each.id == id; });
    // A row can still show a snippet that has left the model since the last redraw; such a click
    // is ignored.
    if (found == snippets.end())
        return;
    found->isFavorite = !found->isFavorite;
    model_.state().setSnippets(std::move(snippets));
    model_.state().saveSnippets();
}

void SnippetsPanelView::use(const Uuid& id) {
    // The focused pane is passed on even when there is none, unlike the history insert, which
    // stops in that case.
    model_.requestSnippet(id, state_.focusedPane(), state_);
}

SnippetEditor* SnippetsPanelView::editor() const {
    // The cast holds because edit() is where the overlay is created, with a SnippetEditor as its
    // sheet.
    return editorOverlay_ ? static_cast<SnippetEditor*>(editorOverlay_->sheet()) : nullptr;
}

void SnippetsPanelView::edit(const Snippet& snippet) {
    // An editor that is still open is closed first, and its unsaved changes are dropped.
    closeEditor();
    // The id is copied because `snippet` may refer into a row that is refilled or deleted while
    // the editor is open.
    const Uuid opened = snippet.id;
    auto* editor = new SnippetEditor(
        snippet,
        [this](const Snippet& copy) {
            // The list is read from the model at the time of saving, not of opening, so changes
            // made to other snippets meanwhile are kept.
            model_.state().setSnippets(SnippetList::saved(model_.state().snippets(), copy));
            model_.state().saveSnippets();
            closeEditor();
        },
        [this, opened] {
            model_.state().setSnippets(SnippetList::deleted(model_.state().snippets(), opened));
            model_.state().saveSnippets();
            closeEditor();
        },
        [this] { closeEditor(); });
    editorOverlay_ = new CardOverlay(*window(), editor, SnippetEditor::cardWidth, colours_.palette());
}

void SnippetsPanelView::closeEditor() {
    // The editor may be inside one of its own button's signals: it goes on the next turn.
    if (!editorOverlay_)
        return;
    editorOverlay_->hide();
    editorOverlay_->deleteLater();
    // Clearing the pointer now makes editor() return null at once and lets edit() open a new
    // overlay before the old one is gone.
    editorOverlay_ = nullptr;
}

} // namespace ravlen
