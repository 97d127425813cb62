#pragma once
// The rows above the main row: the broadcast strip, the window's banner (dismissable) and one
// warning per storage problem (not dismissable; they stay while the problem does). Rows are made once
// and updated in place.

#include "AppCore/WindowRecords.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowColours.h"

#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace ravlen {

class ActionDoor;
class AppState;
class BannerView;
class BroadcastBanner;
class Scheduler;
class WindowState;

class BannerStack {
public:
    // Reads the storage warnings from `app`; the broadcast strip's stop button carries out the toggle
    // in `state`'s window through `door`.
    BannerStack(QWidget& parent, WindowState& state, const AppState& app, Scheduler& scheduler,
                ActionDoor& door);

    // Reads the window's state and the warnings into the rows; returns the rows to show, in order.
    std::vector<QWidget*> sync(const WindowColours& palette, const ChromeContext& chrome);
    // Every row widget, shown or not.
    std::vector<QWidget*> allRows() const;

    BroadcastBanner* broadcast() const { return broadcast_; }
    BannerView* windowBanner() const { return windowBanner_; }
    const std::vector<BannerView*>& warnings() const { return warnings_; }

private:
    QWidget& parent_;
    WindowState& state_;
    const AppState& app_;
    Scheduler& scheduler_;
    ActionDoor& door_;
    BroadcastBanner* broadcast_ = nullptr;
    BannerView* windowBanner_ = nullptr;
    std::vector<BannerView*> warnings_;
};

} // namespace ravlen
