// Taking a pane or a tab out into a window of its own, and folding windows into another as tabs.
// Every pane keeps its session: the new window finds it by the pane's identifier.

#include "AppCore/AppWindows.h"

#include "AppCore/AppState.h"

namespace ravlen {

WindowState* AppWindows::detachPane(const PaneID& pane, WindowState& window,
                                    std::optional<std::uint32_t> screen) {
    const auto index = window.tabIndex(pane);
    if (!index)
        return nullptr;
    std::optional<PaneDescriptor> detached;
    window.updateTab(*index, [&](TabModel& tab) { detached = tab.remove(pane); });
    if (!detached)
        return nullptr;
    if (window.tabs()[*index].isEmpty())
        removeTab(*index, window);
    else
        lookups_.focusCurrentPane(window);
    return openWindow(std::vector<TabModel>{TabModel::single(std::move(*detached))}, std::nullopt, screen);
}

WindowState* AppWindows::detachTab(const TabID& tab, WindowState& window,
                                   std::optional<std::uint32_t> screen) {
    if (window.isQuickTerminal() && window.tabs().size() < 2)
        return nullptr;
    const auto index = window.tabIndex(tab);
    if (!index)
        return nullptr;
    if (window.tabs().size() < 2)
        return &window;
    TabModel detached = window.tabs()[*index];
    removeTab(*index, window);
    return openWindow(std::vector<TabModel>{std::move(detached)}, std::nullopt, screen);
}

void AppWindows::mergeWindow(WindowState& source, WindowState& target) {
    if (&source == &target)
        return;
    std::vector<TabModel> moved = source.tabs();
    source.setTabs({});
    auto tabs = target.tabs();
    tabs.insert(tabs.end(), moved.begin(), moved.end());
    target.setTabs(std::move(tabs));
    // The target's broadcasting set is left alone, so the moved tabs arrive silent.
    removeWindow(source);
    if (!moved.empty())
        selectTab(moved.back().id, target);
    if (environment_.showsWindows) {
        if (WindowController* controller = controllerFor(target))
            controller->show();
    }
}

void AppWindows::mergeAllWindows(WindowState& target) {
    const WindowID targetID = target.id();
    std::vector<WindowID> sources;
    for (const WindowState* window : windows_) {
        if (window->id() != targetID)
            sources.push_back(window->id());
    }
    for (const WindowID& id : sources) {
        WindowState* source = windowWithID(id);
        WindowState* current = windowWithID(targetID);
        if (source && current)
            mergeWindow(*source, *current);
    }
}

} // namespace ravlen
