/*
 * Builds the sheet for editing a snippet and turns its fields back into a Snippet on request. The
 * constructor fills the fields from its own copy and wires the three buttons to the callbacks it
 * was given. Nothing is written back while typing: edited() reads the fields when Save is clicked
 * or when a caller asks.
 */
#include "Panels/Snippets/SnippetEditor.h"

#include "Panels/Kit/GrowingTextEdit.h"
#include "Panels/Snippets/SnippetsPanelTexts.h"
#include "Views/Kit/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

SnippetEditor::SnippetEditor(Snippet snippet, std::function<void(const Snippet&)> save,
                             std::function<void()> remove, std::function<void()> cancel, QWidget* parent)
    : SheetView(parent), snippet_(std::move(snippet)), name_(new QLineEdit(this)),
      command_(new GrowingTextEdit(2, 6, GrowingTextEdit::ReturnKey::passesOn, this)),
      note_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("SnippetEditor"));
    setFixedWidth(contentWidth());
    name_->setPlaceholderText(QString::fromUtf8(SnippetsPanelTexts::namePlaceholder));
    name_->setText(QString::fromStdString(snippet_.name));
    command_->setFont(Fonts::monospaced(12));
    command_->setPlaceholderText(QString::fromUtf8(SnippetsPanelTexts::commandPlaceholder));
    command_->setPlainText(QString::fromStdString(snippet_.templateText));
    command_->setAccessibleName(QStringLiteral("Command"));
    note_->setPlaceholderText(QString::fromUtf8(SnippetsPanelTexts::notePlaceholder));
    note_->setText(QString::fromStdString(snippet_.note));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(headline(SnippetsPanelTexts::editorTitle));
    column->addWidget(name_);
    column->addWidget(command_);
    column->addWidget(note_);
    column->addWidget(label(SnippetsPanelTexts::editorHint, 10, Tone::secondary));

    delete_ = button(SnippetsPanelTexts::deleteButton);
    setTone(*delete_, Tone::error);
    QPushButton* cancelButton = button(SnippetsPanelTexts::cancelButton);
    save_ = button(SnippetsPanelTexts::saveButton);
    QHBoxLayout* buttons = buttonRow(cancelButton, {save_}, save_);
    // Index 0 puts Delete at the front of the row that buttonRow() has already filled.
    buttons->insertWidget(0, delete_);
    column->addLayout(buttons);

    // The callbacks live inside these connections, which end with the editor. A callback that
    // closes the sheet must therefore postpone the deletion, or it would destroy itself and the
    // sending button while still running.
    connect(save_, &QPushButton::clicked, this, [this, save = std::move(save)] { save(edited()); });
    connect(delete_, &QPushButton::clicked, this, [remove = std::move(remove)] { remove(); });
    connect(cancelButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
}

QWidget* SnippetEditor::firstControl() const {
    return name_;
}

// Starting from the original copy keeps what the sheet has no field for, such as the id and the
// favourite mark. Renaming a starred snippet thus yields the same id, still starred, and lets the
// save replace the stored one.
Snippet SnippetEditor::edited() const {
    Snippet copy = snippet_;
    copy.name = name_->text().toStdString();
    copy.templateText = command_->toPlainText().toStdString();
    copy.note = note_->text().toStdString();
    return copy;
}

} // namespace ravlen
