#pragma once
// Asks before a tab starts broadcasting typed input, listing every pane of the tab as it is now. Only
// the button starts it: Return does nothing here; Escape cancels.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "Support/Identifiers.h"
#include "Views/Sheets/SheetView.h"

#include <vector>

class QVBoxLayout;

namespace ravlen {

class AppModel;
class WindowState;

class BroadcastConfirmSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 500;

    BroadcastConfirmSheet(TabID tab, WindowState& state, AppModel& model, QWidget* parent = nullptr);
    int contentWidth() const override { return width; }
    void refresh() override;

    QLabel* title() const { return title_; }
    // The rows' texts, in layout order.
    std::vector<QString> rows() const;

private:
    TabID tab_;
    WindowState& state_;
    AppModel& model_;
    QLabel* title_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

} // namespace ravlen
