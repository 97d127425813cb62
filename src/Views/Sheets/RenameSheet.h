#pragma once
// One line of text for a name: renaming a pane or a tab, or naming the workspace to save. It knows
// nothing of what it names: the host gives the texts and the two steps. Return and "OK" commit the
// text as typed and then close; Escape and "Cancel" only close.

#include "Views/Sheets/SheetView.h"

#include <functional>
#include <optional>
#include <string>

class QLineEdit;

namespace ravlen {

class RenameSheet final : public SheetView {
    Q_OBJECT

public:
    struct Texts {
        std::string title;
        std::string initial;
        std::string prompt;
        std::optional<std::string> note;
    };
    RenameSheet(Texts texts, std::function<void(const std::string&)> commit, std::function<void()> close,
                QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QWidget* firstControl() const override;

private:
    void commitAndClose();

    std::function<void(const std::string&)> commit_;
    std::function<void()> close_;
    QLineEdit* field_ = nullptr;
};

} // namespace ravlen
