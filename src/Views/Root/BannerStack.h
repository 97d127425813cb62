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

class AppModel;
class BannerView;
class BroadcastBanner;
class Scheduler;
class WindowState;

class BannerStack {
public:
    BannerStack(QWidget& parent, WindowState& state, AppModel& model);

    // Reads the state and the model into the rows; returns the rows to show, in order.
    std::vector<QWidget*> sync(const WindowColours& palette, const ChromeContext& chrome);
    // Every row widget, shown or not.
    std::vector<QWidget*> allRows() const;

    BroadcastBanner* broadcast() const { return broadcast_; }
    BannerView* windowBanner() const { return windowBanner_; }
    const std::vector<BannerView*>& warnings() const { return warnings_; }

private:
    QWidget& parent_;
    WindowState& state_;
    AppModel& model_;
    BroadcastBanner* broadcast_ = nullptr;
    BannerView* windowBanner_ = nullptr;
    std::vector<BannerView*> warnings_;
};

} // namespace ravlen
