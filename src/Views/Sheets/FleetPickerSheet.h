#pragma once
// Picks saved and configured SSH hosts to open together as a fleet window, one ssh pane per host; no
// command is sent to any of them. The list follows the hosts while the sheet is open, with boxes for the
// hosts in view only.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "SSHKit/SSHHostProfile.h"
#include "Support/Uuid.h"
#include "Views/Sheets/SheetView.h"

#include <set>
#include <vector>

class QCheckBox;

namespace ravlen {

class AppModel;
class WindowState;
class WindowedList;

class FleetPickerSheet final : public SheetView {
    Q_OBJECT

public:
    static constexpr int width = 440;

    FleetPickerSheet(WindowState& state, AppModel& model, QWidget* parent = nullptr);
    int contentWidth() const override { return width; }
    void refresh() override;

    // The boxes of the hosts in view, in order.
    std::vector<QCheckBox*> toggles() const;
    QPushButton* openButton() const { return open_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QLabel* emptyNote() const { return empty_; }

private:
    void updateOpenButton();

    AppModel& model_;
    std::vector<SSHHostProfile> hosts_; // the host list, a box for those in view
    std::set<Uuid> selected_;
    WindowedList* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* selectAll_ = nullptr;
};

} // namespace ravlen
