/*
 * Turns a text dropped on a pane's header into a swap or a move, by parsing the pane it names and
 * comparing the tabs of both panes in the target's window.
 */
#include "Views/Panes/PaneHeaderDrop.h"

#include "AppCore/AppModel.h"
#include "AppCore/PaneDrag.h"
#include "AppCore/WindowState.h"

namespace ravlen::PaneHeaderDrop {

std::optional<PaneID> draggedPane(std::string_view text, const PaneID& target) {
    const auto dragged = PaneDrag::paneFromPayload(text);
    if (!dragged || *dragged == target)
        return std::nullopt;
    return dragged;
}

bool drop(std::string_view text, const PaneID& target, WindowState& window, AppModel& model) {
    const auto dragged = draggedPane(text, target);
    if (!dragged)
        return false;
    const auto draggedTab = window.tabIndex(*dragged);
    const auto targetTab = window.tabIndex(target);
    // Both indices must exist: a pane missing from this window has none, and two empty ones would
    // compare equal.
    if (draggedTab && targetTab && *draggedTab == *targetTab)
        model.swapPanes(*dragged, target, window);
    else
        model.movePane(*dragged, DropEdge::right, target);
    return true;
}

} // namespace ravlen::PaneHeaderDrop
