#pragma once
// A real workspace window on the offscreen platform with its tab strip, and the strip's pieces.

#include "WindowTestSupport.h"

#include "Views/TabBar/TabBarView.h"
#include "Views/TabBar/TabItemView.h"
#include "Views/TabBar/TabRow.h"
#include "Views/TabBar/TabScrollArea.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace ravlen::testing {

struct StripFixture : WindowFixture {
    // A window of `count` shell tabs, 900 points wide.
    WindowState& openTabs(std::size_t count = 1) {
        std::vector<TabModel> tabs;
        for (std::size_t index = 0; index < count; ++index) {
            tabs.push_back(shellTab());
        }
        WindowState& state = open(std::move(tabs));
        windowOf(state).setGeometry(100, 100, 900, 600);
        settle(state);
        return state;
    }

    static TabBarView& barOf(WindowState& state) {
        return *qobject_cast<TabBarView*>(rootOf(state).titleBar());
    }

    // Every coalesced refresh run, every slide and scroll ended.
    static void settle(WindowState& state) {
        QCoreApplication::processEvents();
        rootOf(state).syncNow();
        barOf(state).syncNow();
    }

    static TabItemView& itemOf(WindowState& state, std::size_t index) {
        return *barOf(state).tabRow()->item(state.tabs().at(index).id);
    }

    void changeSettings(const std::function<void(AppSettings&)>& change) {
        AppSettings settings = model->state().settings();
        change(settings);
        model->state().setSettings(settings);
    }
};

} // namespace ravlen::testing
