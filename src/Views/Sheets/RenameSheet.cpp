/*
 * Lays out a title, an optional note, one text field and two buttons, and ties the buttons to the
 * two callbacks it was given. Cancel runs the close step alone; OK goes through commitAndClose,
 * which runs commit first and close second. The text is neither trimmed nor checked here, so an
 * empty name reaches commit as well.
 */
#include "Views/Sheets/RenameSheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

RenameSheet::RenameSheet(Texts texts, std::function<void(const std::string&)> commit,
                         std::function<void()> close, QWidget* parent)
    : SheetView(parent), commit_(std::move(commit)), close_(std::move(close)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(headline(texts.title));
    if (texts.note)
        column->addWidget(label(*texts.note, 12, Tone::secondary));
    field_ = new QLineEdit(this);
    field_->setText(QString::fromStdString(texts.initial));
    field_->setPlaceholderText(QString::fromStdString(texts.prompt));
    field_->setAccessibleName(QString::fromStdString(texts.prompt));
    // With the initial text selected, the first key typed replaces the whole name.
    field_->selectAll();
    column->addWidget(field_);
    QPushButton* cancel = button("Cancel");
    QPushButton* ok = button("OK");
    column->addLayout(buttonRow(cancel, {ok}, ok));
    connect(cancel, &QPushButton::clicked, this, [this] { close_(); });
    connect(ok, &QPushButton::clicked, this, &RenameSheet::commitAndClose);
}

// Names the field outright instead of searching the focus chain as the base class does.
QWidget* RenameSheet::firstControl() const {
    return field_;
}

void RenameSheet::commitAndClose() {
    // Copied first: closing deletes nothing at once, but the host may replace this sheet.
    const std::string text = field_->text().toStdString();
    auto close = close_;
    commit_(text);
    close();
}

} // namespace ravlen
