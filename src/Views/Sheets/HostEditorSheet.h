#pragma once
// Creates or edits one saved SSH host. Save (Return) checks the port and the ssh invocation the host
// would make, shows the first problem in red and keeps the sheet, or stores the host at the end of the
// saved list and goes. The problem goes once the fields no longer give it. Cancel (Escape) stores
// nothing.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "AppCore/SheetKind.h"
#include "Views/Sheets/SheetView.h"

#include <array>

class QLineEdit;

namespace ravlen {

class AppModel;
class WindowState;

class HostEditorSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 460;
    enum Field { labelField, hostField, userField, portField, proxyJumpField, groupField };

    HostEditorSheet(HostDraft draft, WindowState& state, AppModel& model, QWidget* parent = nullptr);
    int contentWidth() const override { return width; }

    QLineEdit* field(Field which) const { return fields_[which]; }
    QLabel* errorLabel() const { return error_; }
    // The form as typed now.
    HostDraft draft() const;

private:
    // Takes the error line away once the fields no longer give that error.
    void dropSettledError();

    HostDraft draft_;
    std::array<QLineEdit*, 6> fields_{};
    QLabel* error_ = nullptr;
};

} // namespace ravlen
