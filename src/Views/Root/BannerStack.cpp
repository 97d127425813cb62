/*
 * Creates the banner widgets and refreshes them from window and application state. The constructor
 * makes the two fixed rows, hidden; each sync() updates their content, matches the number of
 * warning rows to the storage warnings and returns the rows to show. sync() does not show them
 * itself: the returned list tells the caller which ones belong on screen.
 */
#include "Views/Root/BannerStack.h"

#include "AppCore/ActionDoor.h"
#include "AppCore/AppState.h"
#include "AppCore/WindowState.h"
#include "Views/Chrome/BannerView.h"
#include "Views/Chrome/BroadcastBanner.h"

namespace ravlen {

namespace {

template <class Row> void style(Row& row, const WindowColours& palette, const ChromeContext& chrome) {
    row.setThemePalette(palette);
    row.setChrome(chrome);
}

} // namespace

BannerStack::BannerStack(QWidget& parent, WindowState& state, const AppState& app, Scheduler& scheduler,
                         ActionDoor& door)
    : parent_(parent), state_(state), app_(app), scheduler_(scheduler), door_(door) {
    broadcast_ = new BroadcastBanner(&parent);
    broadcast_->hide();
    QObject::connect(broadcast_, &BroadcastBanner::stopRequested, &parent, [this] {
        // The strip shows only while the selected tab broadcasts: the toggle turns that tab off and
        // drops its line tracker.
        if (state_.isBroadcasting())
            door_.perform(AppAction::toggleBroadcast, &state_);
    });
    windowBanner_ = new BannerView(&parent, &scheduler);
    windowBanner_->hide();
}

std::vector<QWidget*> BannerStack::sync(const WindowColours& palette, const ChromeContext& chrome) {
    std::vector<QWidget*> shown;
    style(*broadcast_, palette, chrome);
    if (state_.isBroadcasting()) {
        const TabModel* tab = state_.selectedTab();
        broadcast_->setPaneCount(tab != nullptr ? static_cast<int>(tab->layout.panes().size()) : 0);
        shown.push_back(broadcast_);
    }
    style(*windowBanner_, palette, chrome);
    if (const std::optional<Banner>& banner = state_.banner()) {
        // A sync for some other reason leaves the current banner alone. A new banner with the same
        // text and style but another id is still set again.
        if (!(windowBanner_->banner().id == banner->id && windowBanner_->banner().text == banner->text &&
              windowBanner_->banner().style == banner->style)) {
            // Dismissing clears the banner in the window state; the row drops out of the list at
            // the next sync().
            WindowState* state = &state_;
            windowBanner_->setBanner(*banner, [state] { state->setBanner(std::nullopt); });
        }
        shown.push_back(windowBanner_);
    }
    const std::vector<std::string>& entries = app_.storageWarnings();
    while (warnings_.size() < entries.size()) {
        auto* row = new BannerView(&parent_, &scheduler_);
        row->hide();
        warnings_.push_back(row);
    }
    // Rows match entries by position: when the first of two warnings goes, the last row is deleted
    // and the first takes over the remaining text. Pointers to a deleted row from an earlier
    // sync() or allRows() are then invalid.
    while (warnings_.size() > entries.size()) {
        delete warnings_.back();
        warnings_.pop_back();
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        BannerView& row = *warnings_[index];
        style(row, palette, chrome);
        if (row.banner().text != entries[index] || row.banner().style != Banner::Style::warning) {
            row.setBanner(Banner::make(Banner::Style::warning, entries[index]), nullptr);
        }
        shown.push_back(&row);
    }
    return shown;
}

// Same order as the list from sync(), so rows that are not in that list can be found and hidden.
std::vector<QWidget*> BannerStack::allRows() const {
    std::vector<QWidget*> rows{broadcast_, windowBanner_};
    rows.insert(rows.end(), warnings_.begin(), warnings_.end());
    return rows;
}

} // namespace ravlen
