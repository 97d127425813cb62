/*
 * Builds the context menu of a pane's header. Each item binds the pane's id by value and goes
 * through one local helper, which looks up the window and the model again at the moment the item
 * is chosen. Which items are enabled is decided once, while the menu is built.
 */
#include "Views/Panes/PaneHeaderMenu.h"

#include "AppCore/AppModel.h"
#include "AppCore/WindowState.h"
#include "Views/Panes/PaneTexts.h"

#include <QMenu>
#include <QPointer>

#include <functional>

namespace ravlen::PaneHeaderMenu {

namespace {

// A pane found in no tab of the window counts as having no neighbours.
bool tabHasSeveralPanes(const WindowState& window, const PaneID& pane) {
    const auto index = window.tabIndex(pane);
    return index && window.tabs().at(*index).panes.size() >= 2;
}

} // namespace

QMenu* make(const PaneID& pane, WindowState& window, AppModel& model, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu may outlive the window or the model it was made for; then its items do nothing.
    QPointer<WindowState> weakWindow(&window);
    QPointer<AppModel> weakModel(&model);
    // `run` is copied into the action because the item fires after make() has returned. The title
    // is decoded as UTF-8 since one of them contains an ellipsis character.
    const auto add = [&](const char* title, bool enabled, std::function<void(WindowState&, AppModel&)> run) {
        QAction* action = menu->addAction(QString::fromUtf8(title), menu, [weakWindow, weakModel, run] {
            if (weakWindow && weakModel)
                run(*weakWindow, *weakModel);
        });
        action->setEnabled(enabled);
    };
    add("Rename Session…", true,
        [pane](WindowState& target, AppModel& app) { app.requestRenamePane(pane, target); });
    add("Duplicate Session", true,
        [pane](WindowState& target, AppModel& app) { app.duplicatePane(pane, target); });
    // Restarting needs no window, so that argument is ignored.
    add("Restart Session", true, [pane](WindowState&, AppModel& app) { app.panes().restartSession(pane); });
    menu->addSeparator();
    add("Move Pane to New Tab", tabHasSeveralPanes(window, pane),
        [pane](WindowState& target, AppModel& app) { app.movePaneToNewTab(pane, target); });
    add("Move Pane to New Window", !window.isQuickTerminal(),
        [pane](WindowState& target, AppModel& app) { app.windows().detachPane(pane, target); });
    menu->addSeparator();
    add("Close Pane", true,
        [pane](WindowState& target, AppModel& app) { app.closePane(pane, target, false); });
    return menu;
}

} // namespace ravlen::PaneHeaderMenu
