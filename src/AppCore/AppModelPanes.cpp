// Arranging the panes of a tab: moving (also into another tab or window), swapping, zooming,
// moving the focus, resizing and equalizing, and what a drop on a pane does.

#include "AppCore/AppModel.h"

#include "AppCore/PaneDrag.h"

#include <algorithm>

namespace ravlen {

namespace {

// How far one resize step moves a divider, as a share of the split's length.
constexpr double resizeStep = 0.04;
// The canvas a window without a controller is laid out in.
constexpr Rect canvasWithoutController{0, 0, 1000, 700};

} // namespace

// Within one tab the layout is rearranged; between tabs the pane's descriptor is taken out of one
// and put into the other by splitting the target. The descriptor keeps its pane id, which is what
// sessions are looked up by. Dropping a pane on itself does nothing.
void AppModel::movePane(const PaneID& pane, DropEdge edge, const PaneID& target) {
    if (pane == target)
        return;
    WindowState* source = windows_->windowContaining(pane);
    WindowState* destination = windows_->windowContaining(target);
    const auto sourceIndex = source ? source->tabIndex(pane) : std::nullopt;
    const auto targetIndex = destination ? destination->tabIndex(target) : std::nullopt;
    if (!sourceIndex || !targetIndex)
        return;

    if (source == destination && sourceIndex == targetIndex) {
        source->updateTab(*sourceIndex, [&](TabModel& tab) {
            tab.layout.move(pane, edge, target);
            // A tab left zoomed would show one pane and hide the new arrangement.
            tab.zoomedPane.reset();
        });
        focus(pane, *source);
        windows_->scheduleAutosave();
        return;
    }

    std::optional<PaneDescriptor> moved;
    // Taken out before it is put in, so the pane is never listed in two tabs at once.
    source->updateTab(*sourceIndex, [&](TabModel& tab) { moved = tab.remove(pane); });
    if (!moved)
        return;
    const WindowID destinationID = destination->id();
    // Emptying the source tab may close the source window, which can be the destination's only
    // other tab's window too: the target is looked up again afterwards.
    if (source->tabs()[*sourceIndex].isEmpty())
        windows_->removeTab(*sourceIndex, *source);
    destination = windows_->windowWithID(destinationID);
    // The index is looked up again too: if the emptied tab was at 0 and the target's at 1 in the
    // same window, the target is now at 0.
    const auto index = destination ? destination->tabIndex(target) : std::nullopt;
    if (!index)
        return;
    // The edge decides two things: the axis of the split, and whether the pane goes before or
    // after the target.
    destination->updateTab(
        *index, [&](TabModel& tab) { tab.split(target, axis(edge), *moved, insertsBefore(edge)); });
    focus(moved->id, *destination);
    windows_->scheduleAutosave();
}

// A pane alone in its tab stays where it is, since the move would only replace one tab with
// another like it. This also means the source tab is never left empty.
void AppModel::movePaneToNewTab(const PaneID& pane, WindowState& window) {
    const auto index = window.tabIndex(pane);
    if (!index || window.tabs()[*index].panes.size() < 2)
        return;
    std::optional<PaneDescriptor> moved;
    window.updateTab(*index, [&](TabModel& tab) { moved = tab.remove(pane); });
    if (!moved)
        return;
    TabModel tab = TabModel::single(std::move(*moved));
    // Read before the tab is moved into insertTab, and needed afterwards to select it.
    const TabID id = tab.id;
    // Placed directly after the source tab: from tab 1, the new one goes to index 2.
    insertTab(std::move(tab), *index + 1, window);
    selectTab(id, window);
}

// Only the tab that holds the first pane is changed.
void AppModel::swapPanes(const PaneID& first, const PaneID& second, WindowState& window) {
    if (const auto index = window.tabIndex(first))
        window.updateTab(*index, [&](TabModel& tab) { tab.layout.swap(first, second); });
    windows_->scheduleAutosave();
}

// Zooms the focused pane of the selected tab, or ends the zoom if there is one. If the tab has no
// focused pane, the assignment copies an empty value and nothing is zoomed.
void AppModel::toggleZoom(WindowState& window) {
    if (const auto index = window.selectedIndex()) {
        window.updateTab(*index, [](TabModel& tab) {
            if (tab.zoomedPane)
                tab.zoomedPane.reset();
            else
                tab.zoomedPane = tab.focusedPane;
        });
    }
    focusCurrentPane(window);
    windows_->scheduleAutosave();
}

Rect AppModel::canvasBounds(const WindowState& window) const {
    const WindowController* controller = windows_->controllerFor(window);
    return controller ? controller->canvasBounds() : canvasWithoutController;
}

// The neighbour is found from the panes' places on the canvas, so the window's size and shape can
// matter. A zoomed tab ignores the direction keys; cycleFocus still works there, because focus
// moves the zoom along.
void AppModel::moveFocus(Direction direction, WindowState& window) {
    const TabModel* tab = window.selectedTab();
    if (!tab || !tab->focusedPane || tab->zoomedPane)
        return;
    if (const auto neighbour = tab->layout.neighbor(*tab->focusedPane, direction, canvasBounds(window)))
        focus(*neighbour, window);
}

void AppModel::cycleFocus(std::int64_t offset, WindowState& window) {
    const TabModel* tab = window.selectedTab();
    if (!tab || !tab->focusedPane)
        return;
    const auto panes = tab->layout.panes();
    const auto found = std::find(panes.begin(), panes.end(), *tab->focusedPane);
    if (found == panes.end())
        return;
    const auto count = static_cast<std::int64_t>(panes.size());
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder. With three panes, stepping back from index 0 gives -1, then 2; stepping forward
    // from index 2 gives 3, then 0.
    const auto target = ((found - panes.begin() + offset) % count + count) % count;
    focus(panes[static_cast<std::size_t>(target)], window);
}

void AppModel::resizeFocusedPane(Direction direction, WindowState& window) {
    const auto pane = window.focusedPane();
    const auto index = window.selectedIndex();
    if (!pane || !index)
        return;
    window.updateTab(*index, [&](TabModel& tab) { tab.layout.resize(*pane, direction, resizeStep); });
    windows_->scheduleAutosave();
}

void AppModel::equalizePanes(WindowState& window) {
    if (const auto index = window.selectedIndex())
        window.updateTab(*index, [](TabModel& tab) { tab.layout.equalize(); });
    windows_->scheduleAutosave();
}

void AppModel::dropText(const PaneID& pane, const std::string& text, double x, double y) {
    // The pane payload is tried first, or a dragged pane's payload would be pasted into the
    // terminal as text. The drop point matters only for a pane, where it picks the edge.
    if (const auto dragged = PaneDrag::paneFromPayload(text)) {
        movePane(*dragged, PaneDrag::edge(x, y), pane);
        return;
    }
    panes_->pasteDroppedText(pane, text);
}

} // namespace ravlen
