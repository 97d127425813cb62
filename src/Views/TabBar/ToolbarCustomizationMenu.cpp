/*
 * Builds a menu of checkable toolbar actions, a density switch and a reset, each wired to change
 * the application's settings. The ticks are read once, while the menu is built, and the handlers
 * then work on the settings as they stand at the moment of the click.
 */
#include "Views/TabBar/ToolbarCustomizationMenu.h"

#include "AppCore/AppState.h"
#include "Views/Kit/Symbols.h"
#include "Views/TabBar/ActionTexts.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

namespace {
constexpr double menuIconPoints = 14;
} // namespace

ToolbarCustomizationMenu::ToolbarCustomizationMenu(AppState& state, QWidget* parent) : QMenu(parent) {
    // The handlers hold a QPointer, which turns null when the state is destroyed, so a menu that
    // outlives it does nothing.
    QPointer<AppState> weakState(&state);
    const std::vector<std::string>& stored = state.settings().toolbarItems;
    const QColor iconColour = palette().color(QPalette::Text);

    addSection(QStringLiteral("Toolbar Buttons"));
    for (AppAction action : AppActions::toolbarCandidates()) {
        const QString title = ActionTexts::title(action);
        QAction* toggle = addAction(QIcon(Symbols::pixmap(AppActions::symbol(action), iconColour,
                                                          menuIconPoints, devicePixelRatioF())),
                                    title);
        toggle->setCheckable(true);
        // The tick is set before the connection below, so filling the menu does not write the
        // settings back.
        toggle->setChecked(std::find(stored.begin(), stored.end(), std::string(caseText(action))) !=
                           stored.end());
        connect(toggle, &QAction::toggled, this, [weakState, action](bool shown) {
            if (weakState) {
                weakState->setToolbar(action, shown);
            }
        });
    }
    addSeparator();

    QAction* expanded = addAction(QStringLiteral("Expanded Title Bar"));
    expanded->setCheckable(true);
    expanded->setChecked(state.settings().density == ChromeDensity::expanded);
    connect(expanded, &QAction::toggled, this, [weakState](bool on) {
        if (!weakState) {
            return;
        }
        // Copies the current settings and changes one field, so the others keep their present
        // values.
        AppSettings changed = weakState->settings();
        changed.density = on ? ChromeDensity::expanded : ChromeDensity::compact;
        weakState->setSettings(std::move(changed));
    });

    addAction(QStringLiteral("Reset Toolbar"), this, [weakState] {
        if (!weakState) {
            return;
        }
        AppSettings changed = weakState->settings();
        changed.toolbarItems = AppSettings::defaultToolbarItems();
        weakState->setSettings(std::move(changed));
    });
}

} // namespace ravlen
