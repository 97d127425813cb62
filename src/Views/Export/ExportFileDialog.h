#pragma once
// The save dialog of session export: Qt's own (not the desktop's) file dialog, so it can carry the
// "Mask secrets" box, proposing a .txt name. In front of a workspace window it is modal to that window;
// a window without a controller (the quick terminal) gets one modal to the whole application.

#include "AppCore/ExportDestinations.h"

class QFileDialog;

namespace ravlen {

class ExportFileDialog final : public ExportDestinations {
public:
    static constexpr const char* maskTitle = "Mask secrets (API keys, tokens, passwords, private keys)";

    void ask(WindowState& window, const std::string& fileName, Answer answer) override;

    // The dialog that is asking now, if any: for tests that answer it.
    static QFileDialog* open();
};

} // namespace ravlen
