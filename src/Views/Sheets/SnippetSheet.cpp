/*
 * Builds one line edit for each of a snippet's variables and shows the command they produce.
 * Typing writes to `values_`, and `render()` then puts the result of `command()` in the label; the
 * buttons call `command()` again when clicked. The snippet is looked up by its id each time
 * instead of being held, so a change of the model's list leaves no stale pointer. Once the lookup
 * fails, `showMissing()` replaces the content for good and queues the sheet's dismissal.
 */
#include "Views/Sheets/SnippetSheet.h"

#include "AppCore/AppModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

SnippetSheet::SnippetSheet(SnippetRun run, WindowState& state, AppModel& model, QWidget* parent)
    : SheetView(parent), run_(std::move(run)), state_(state), model_(model) {
    setFixedWidth(width);
    if (const Snippet* found = snippet())
        build(*found);
    else
        showMissing();
    // Connected in the missing state too; `refresh()` returns at once there.
    connect(&model.state(), &AppState::snippetsChanged, this, &SnippetSheet::refresh);
}

// The pointer leads into the model's own list: use it at once and don't keep it across a change of
// snippets.
const Snippet* SnippetSheet::snippet() const {
    const auto& snippets = model_.state().snippets();
    const auto found = std::find_if(snippets.begin(), snippets.end(),
                                    [&](const Snippet& each) { return each.id == run_.snippetID; });
    return found == snippets.end() ? nullptr : &*found;
}

void SnippetSheet::build(const Snippet& found) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(headline(found.name));
    if (!found.note.empty())
        column->addWidget(label(found.note, 12, Tone::secondary));
    for (const SnippetVariable& variable : found.variables()) {
        auto* row = new QHBoxLayout;
        QLabel* name = label(variable.name, 13, Tone::secondary);
        name->setWordWrap(false);
        name->setFixedWidth(90);
        name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(name);
        auto* field = new QLineEdit(this);
        field->setPlaceholderText(
            QString::fromStdString(variable.defaultValue.empty() ? "value" : variable.defaultValue));
        field->setAccessibleName(QString::fromStdString(variable.name));
        row->addWidget(field, 1);
        column->addLayout(row);
        fields_[variable.name] = field;
        // The name is copied into the handler because `variable` does not outlive the loop, while
        // the field does.
        connect(field, &QLineEdit::textChanged, this, [this, name = variable.name](const QString& typed) {
            // An emptied field gives the placeholder its default back.
            if (typed.isEmpty())
                values_.erase(name);
            else
                values_[name] = typed.toStdString();
            render();
        });
    }
    column->addWidget(label("Command", 10, Tone::secondary));
    column->addWidget(monospaceField("", 30, 160, QStringLiteral("Command"), &rendered_));
    column->addWidget(
        label("Values are quoted for the shell. “Insert” places the command at the prompt without "
              "running it.",
              10, Tone::secondary));
    QPushButton* cancel = button("Cancel");
    QPushButton* review = button("Review & Run…");
    QPushButton* insert = button("Insert at Prompt");
    column->addLayout(buttonRow(cancel, {review, insert}, insert));

    // The window may be gone when a button is clicked, so it is held weakly; the model is a plain
    // pointer and must outlive the sheet.
    QPointer<WindowState> window(&state_);
    AppModel* app = &model_;
    connect(cancel, &QPushButton::clicked, this, [window, app] {
        if (window)
            app->closeSheet(*window);
    });
    connect(insert, &QPushButton::clicked, this, [this, window, app] {
        if (window)
            app->insertSnippet(command(), run_, *window);
    });
    connect(review, &QPushButton::clicked, this, [this, window, app] {
        if (window)
            app->reviewSnippet(command(), run_, *window);
    });
    // Nothing has been typed yet, so no `textChanged` has filled the label: this shows the command
    // with no values given.
    render();
}

// The pointers to buttons, fields and the label are dropped before their widgets are deleted, so
// `field()`, `rendered()` and `render()` see null or nothing afterwards.
void SnippetSheet::showMissing() {
    missing_ = true;
    forgetButtons();
    fields_.clear();
    rendered_ = nullptr;
    // A widget takes a new layout only once its old one is gone. From the constructor there is
    // none, and deleting null does nothing.
    delete layout();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label("This snippet no longer exists.", 13));
    // Once shown, the sheet goes without taking the keyboard anywhere; a sheet that replaced this one
    // meanwhile stays.
    QPointer<WindowState> window(&state_);
    AppModel* app = &model_;
    // The id is worked out now and carried along. With `this` as context, the call is dropped if
    // the sheet is destroyed first.
    QTimer::singleShot(0, this, [window, app, own = SheetKind{SheetKind::Snippet{run_}}.id()] {
        if (window && window->sheet() && window->sheet()->id() == own)
            app->dismissSheet(*window);
    });
}

void SnippetSheet::refresh() {
    if (missing_)
        return;
    if (!snippet()) {
        showMissing();
        return;
    }
    // Only the command is worked out again; the fields are not rebuilt, so the typed text and the
    // cursor stay.
    render();
}

void SnippetSheet::render() {
    if (rendered_)
        rendered_->setText(QString::fromStdString(command()));
}

std::string SnippetSheet::command() const {
    const Snippet* found = snippet();
    return found ? found->render(values_, true) : std::string();
}

QLineEdit* SnippetSheet::field(const std::string& variable) const {
    const auto found = fields_.find(variable);
    return found == fields_.end() ? nullptr : found->second;
}

} // namespace ravlen
