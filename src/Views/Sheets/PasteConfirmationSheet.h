#pragma once
// A paste or drop the paste guard held back: what the text holds and why it is risky, a preview with
// invisible characters made visible, and three ways on: paste it as it is (only when nothing in it is
// suspicious), paste a cleaned form (Return), or drop it (Escape).

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "AppCore/SheetKind.h"
#include "Views/Sheets/SheetView.h"

namespace ravlen {

class AppModel;
class WindowState;

class PasteConfirmationSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 560;

    PasteConfirmationSheet(PasteRequest request, WindowState& state, AppModel& model,
                           QWidget* parent = nullptr);
    int contentWidth() const override { return width; }

    // "Paste", present only for text that is not suspicious.
    QPushButton* pasteButton() const { return paste_; }
    QLabel* preview() const { return preview_; }

private:
    PasteRequest request_;
    QPushButton* paste_ = nullptr;
    QLabel* preview_ = nullptr;
};

} // namespace ravlen
