// Keeping three notions of focus in step: each tab's focused pane, the window's keyboard focus and
// the sessions' focused flags.

#include "AppCore/AppModel.h"

#include <QPointer>

namespace ravlen {

void AppModel::focus(const PaneID& pane, WindowState& window) {
    const auto index = window.tabIndex(pane);
    if (!index)
        return;
    window.updateTab(*index, [&](TabModel& tab) {
        tab.focusedPane = pane;
        // Zoom follows focus.
        if (tab.zoomedPane && *tab.zoomedPane != pane)
            tab.zoomedPane = pane;
    });
    window.setSelectedTabID(window.tabs()[*index].id);

    WindowController* controller = windows_->controllerFor(window);
    // A shown sheet keeps the keyboard, and no pane shows it meanwhile; closing the sheet brings the
    // keyboard back to this pane.
    if (controller && window.sheet() && !controller->paneWithKeyboard()) {
        updateFocusFlags(window, controller->firstResponder() != nullptr);
        return;
    }
    updateFocusFlags(window, false);
    if (controller && controller->showsPane(pane) && controller->paneWithKeyboard() != pane)
        controller->focusPane(pane);
}

void AppModel::focusCurrentPane(WindowState& window) {
    const auto pane = window.focusedPane();
    if (!pane)
        return;
    focus(*pane, window);
    // Once more on the next turn, for terminal views that join the window only after layout.
    QPointer<WindowState> weakWindow(&window);
    scheduler().schedule(std::chrono::milliseconds(0), this, [this, weakWindow, pane] {
        if (weakWindow && weakWindow->focusedPane() == pane)
            focus(*pane, *weakWindow);
    });
}

void AppModel::claimFocusIfNeeded(const PaneID& pane) {
    WindowState* window = windows_->windowContaining(pane);
    if (!window || window->focusedPane() != pane)
        return;
    WindowController* controller = windows_->controllerFor(*window);
    if (!controller || !controller->showsPane(pane))
        return;
    const std::optional<PaneID> withKeyboard = controller->paneWithKeyboard();
    if (withKeyboard == pane)
        return;
    // Keys typed into a pane go to the pane with the ring, whatever the window shows: the keyboard
    // never stays in another pane. Only a palette, a sheet or a text field that has it keeps it.
    if (!withKeyboard &&
        (window->paletteVisible() || window->sheet() || controller->firstResponderEditsText()))
        return;
    controller->focusPane(pane);
}

void AppModel::viewDidBecomeFirstResponder(QObject* view, WindowState& window, bool chosen) {
    const auto pane = panes_->paneForView(view);
    if (!pane) {
        // A text field or a button: no pane of the window keeps its flag.
        updateFocusFlags(window, true);
        return;
    }
    const auto index = window.tabIndex(*pane);
    if (!index) {
        updateFocusFlags(window, true);
        return;
    }
    // Focus moves between panes only by the user's doing: a pane the keyboard was merely handed to
    // gives it back to the pane with the ring, so what is typed next, or inserted, never lands there.
    if (const auto focused = window.focusedPane(); !chosen && focused != pane) {
        updateFocusFlags(window, true);
        if (focused)
            claimFocusIfNeeded(*focused);
        return;
    }
    window.updateTab(*index, [&](TabModel& tab) { tab.focusedPane = *pane; });
    updateFocusFlags(window, false);
}

void AppModel::updateFocusFlags(WindowState& window, bool keyboardElsewhere) {
    const auto focused = window.focusedPane();
    for (const PaneID& pane : window.allPanes()) {
        if (TerminalSession* paneSession = panes_->session(pane))
            paneSession->setFocused(focused == pane && !keyboardElsewhere);
    }
}

} // namespace ravlen
