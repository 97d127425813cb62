#include "Views/Menus/PaneContextMenu.h"

#include "AppCore/AppModel.h"
#include "Views/Menus/FocusedTerminal.h"

#include <QMenu>
#include <QPointer>

#include <optional>

namespace ravlen::PaneContextMenu {

QMenu* make(AppModel& model) {
    auto* menu = new QMenu;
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
    QPointer<AppModel> weakModel(&model);
    for (const auto& entry : entries) {
        if (!entry) {
            menu->addSeparator();
            continue;
        }
        const AppAction action = *entry;
        menu->addAction(QString::fromStdString(AppActions::title(action)), menu, [weakModel, action] {
            if (weakModel)
                weakModel->perform(action);
        });
    }
    return menu;
}

QMenu* makeFor(const PaneID& pane, AppModel& model) {
    WindowState* window = model.windows().windowContaining(pane);
    if (!window)
        return nullptr;
    model.focus(pane, *window);
    return make(model);
}

} // namespace ravlen::PaneContextMenu
