/*
 * Creates a window's action set and the button that opens its menus, then gives the button to the
 * window's button row and the actions to the caller.
 */
#include "Views/Menus/MenuButton.h"

#include "Views/Kit/IconButton.h"
#include "Views/Menus/WindowActions.h"
#include "Views/Window/RavWindow.h"
#include "Views/Window/WindowButtons.h"
#include "Views/Workspace/WorkspaceWindowController.h"

#include <QMenu>
#include <QPointer>

namespace ravlen {

WindowActions* installWindowMenus(WorkspaceWindowController& controller, WindowState& state, AppModel& model,
                                  MenuCommands commands) {
    RavWindow* window = controller.window();
    auto* actions = new WindowActions(*window, &state, &model, std::move(commands));
    auto* button = new IconButton;
    button->setObjectName(QStringLiteral("menuButton"));
    button->setSymbol("chevron.down");
    button->setHelp(QStringLiteral("Menu"));
    QPointer<IconButton> weakButton(button);
    QObject::connect(button, &IconButton::triggered, actions, [actions, weakButton] {
        if (!weakButton)
            return;
        // The menu is made afresh for each click and has the button as parent, so it must delete
        // itself on closing or old menus would pile up there until the button went.
        QMenu* menu = actions->makeMainMenu(weakButton);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(weakButton->mapToGlobal(QPoint(0, weakButton->height())));
    });
    window->buttons()->setMenuButton(button);
    return actions;
}

} // namespace ravlen
