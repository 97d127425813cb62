#pragma once
// Picks saved and configured SSH hosts to open together as a fleet window, one ssh pane per host; no
// command is sent to any of them. The list follows the hosts while the sheet is open, with boxes for the
// hosts in view only; a long list is made on another thread (the sheet shows at once and its list
// arrives), and the list it replaces is freed there too. The list is one stop for the keyboard: the arrow
// keys, Page Up, Page Down, Home and End move its current row and Space ticks it.

// Qt's headers first: moc fails to parse <compare> (through the identifiers) when it comes before them.
#include <QWidget>

#include "AppCore/BackgroundCalls.h"
#include "SSHKit/SSHHostProfile.h"
#include "Support/Uuid.h"
#include "Views/Sheets/SheetView.h"

#include <memory>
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
    // Up to this many hosts the list is made on the GUI thread at once; a longer one on another thread.
    static constexpr std::size_t listedAtOnce = 2000;

    FleetPickerSheet(WindowState& state, AppModel& model, QWidget* parent = nullptr);
    int contentWidth() const override { return width; }
    void refresh() override;

    // The boxes of the hosts in view, in order.
    std::vector<QCheckBox*> toggles() const;
    QPushButton* openButton() const { return open_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QLabel* emptyNote() const { return empty_; }
    WindowedList* list() const { return list_; }
    // True while a list is being made on another thread.
    bool isListing() const { return calls_.isRunning(listingCall); }

private:
    using Hosts = std::shared_ptr<const std::vector<SSHHostProfile>>;
    struct Listing;
    static constexpr const char* listingCall = "listing";

    void showListing(Listing listing);
    void updateOpenButton();

    AppModel& model_;
    BackgroundCalls calls_{this};
    Hosts hosts_ = std::make_shared<const std::vector<SSHHostProfile>>(); // a box for those in view
    std::set<Uuid> selected_;
    WindowedList* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* selectAll_ = nullptr;
};

} // namespace ravlen
