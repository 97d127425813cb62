#pragma once
// The sheet in which one snippet's name, command and note are edited. It holds its own copy and checks
// nothing; its three answers go to whoever opened it. Escape is "Cancel" and Return is "Save" in every
// field, the command field included, which takes no typed line break.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "SessionStore/Snippet.h"
#include "Views/Sheets/SheetView.h"

#include <functional>

class QLineEdit;

namespace ravlen {

class GrowingTextEdit;

class SnippetEditor final : public SheetView {
    Q_OBJECT

public:
    static constexpr int cardWidth = 480;

    SnippetEditor(Snippet snippet, std::function<void(const Snippet&)> save, std::function<void()> remove,
                  std::function<void()> cancel, QWidget* parent = nullptr);

    int contentWidth() const override { return cardWidth - 40; }
    QWidget* firstControl() const override;

    // The copy as edited so far.
    Snippet edited() const;

    QLineEdit* nameField() const { return name_; }
    GrowingTextEdit* commandField() const { return command_; }
    QLineEdit* noteField() const { return note_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }

private:
    Snippet snippet_;
    QLineEdit* name_;
    GrowingTextEdit* command_;
    QLineEdit* note_;
    QPushButton* delete_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace ravlen
