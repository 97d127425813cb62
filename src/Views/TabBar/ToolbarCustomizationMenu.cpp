#include "Views/TabBar/ToolbarCustomizationMenu.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/Symbols.h"
#include "Views/TabBar/ActionTexts.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

namespace {
constexpr double menuIconPoints = 14;
} // namespace

ToolbarCustomizationMenu::ToolbarCustomizationMenu(AppModel& model, QWidget* parent) : QMenu(parent) {
    QPointer<AppModel> weakModel(&model);
    const std::vector<std::string>& stored = model.settings().toolbarItems;
    const QColor iconColour = palette().color(QPalette::Text);

    addSection(QStringLiteral("Toolbar Buttons"));
    for (AppAction action : AppActions::toolbarCandidates()) {
        const QString title = ActionTexts::title(action);
        QAction* toggle = addAction(QIcon(Symbols::pixmap(AppActions::symbol(action), iconColour,
                                                          menuIconPoints, devicePixelRatioF())),
                                    title);
        toggle->setCheckable(true);
        toggle->setChecked(std::find(stored.begin(), stored.end(), std::string(caseText(action))) !=
                           stored.end());
        connect(toggle, &QAction::toggled, this, [weakModel, action](bool shown) {
            if (weakModel) {
                weakModel->setToolbar(action, shown);
            }
        });
    }
    addSeparator();

    QAction* expanded = addAction(QStringLiteral("Expanded Title Bar"));
    expanded->setCheckable(true);
    expanded->setChecked(model.settings().density == ChromeDensity::expanded);
    connect(expanded, &QAction::toggled, this, [weakModel](bool on) {
        if (!weakModel) {
            return;
        }
        AppSettings changed = weakModel->settings();
        changed.density = on ? ChromeDensity::expanded : ChromeDensity::compact;
        weakModel->setSettings(std::move(changed));
    });

    addAction(QStringLiteral("Reset Toolbar"), this, [weakModel] {
        if (!weakModel) {
            return;
        }
        AppSettings changed = weakModel->settings();
        changed.toolbarItems = AppSettings::defaultToolbarItems();
        weakModel->setSettings(std::move(changed));
    });
}

} // namespace ravlen
