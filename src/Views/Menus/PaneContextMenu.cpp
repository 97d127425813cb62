/*
 * Assembles a pane's context menu from two kinds of entry: edit commands that look up the focused
 * terminal when chosen, and catalogue actions passed to the door together with the window. A table
 * fixes the order of the actions and the separators between them.
 */
#include "Views/Menus/PaneContextMenu.h"

#include "AppCore/ActionDoor.h"
#include "AppCore/AppAction.h"
#include "AppCore/WindowState.h"
#include "Views/Menus/FocusedTerminal.h"

#include <QMenu>
#include <QPointer>

#include <optional>

namespace ravlen::PaneContextMenu {

QMenu* make(ActionDoor& door, WindowState& window) {
    auto* menu = new QMenu;
    // The menu has no parent, so closing it is what frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Copy"), &FocusedTerminal::copy);
    menu->addAction(QStringLiteral("Paste"), &FocusedTerminal::paste);
    menu->addAction(QStringLiteral("Select All"), &FocusedTerminal::selectAll);

    // None stands for a separator.
    const std::optional<AppAction> entries[] = {
        std::nullopt,
        AppAction::splitRight,
        AppAction::splitDown,
        AppAction::zoomPane,
        AppAction::duplicatePane,
        AppAction::restartSession,
        AppAction::renamePane,
        std::nullopt,
        AppAction::find,
        AppAction::clearScrollback,
        AppAction::exportSession,
        std::nullopt,
        AppAction::toggleAssistant,
        AppAction::movePaneToNewTab,
        AppAction::detachPane,
        AppAction::toggleBroadcast,
        std::nullopt,
        AppAction::closePane,
    };
    // The door outlives every window: while the window is there, so is the door.
    QPointer<WindowState> weakWindow(&window);
    ActionDoor* carrier = &door;
    for (const auto& entry : entries) {
        if (!entry) {
            menu->addSeparator();
            continue;
        }
        const AppAction action = *entry;
        // The menu is the connection's context, so the lambda goes with it. The lambda copies the
        // action and a weak window pointer, because it runs after this function has returned.
        menu->addAction(QString::fromStdString(AppActions::title(action)), menu,
                        [carrier, weakWindow, action] {
                            if (weakWindow)
                                carrier->perform(action, weakWindow);
                        });
    }
    return menu;
}

} // namespace ravlen::PaneContextMenu
