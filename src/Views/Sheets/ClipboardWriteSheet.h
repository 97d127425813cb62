#pragma once
// A program asked to replace the clipboard (OSC 52) under the "ask" setting: its text and who asked.
// "Copy to Clipboard" puts the whole text there; Escape and "Don’t Allow" drop it; Return does nothing.

#include "Views/Sheets/SheetView.h"

#include <string>

namespace ravlen {

class AppModel;
class WindowState;

class ClipboardWriteSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 480;

    ClipboardWriteSheet(std::string text, const std::string& source, WindowState& state, AppModel& model,
                        QWidget* parent = nullptr);
    int contentWidth() const override { return width; }

    QPushButton* copyButton() const { return copy_; }
    QLabel* preview() const { return preview_; }

private:
    QPushButton* copy_ = nullptr;
    QLabel* preview_ = nullptr;
};

} // namespace ravlen
