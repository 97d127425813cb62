#include "SettingsWindow/SettingsView.h"

#include "AppCore/AppModel.h"
#include "SettingsWindow/AppearanceSettings.h"
#include "SettingsWindow/GeneralSettings.h"
#include "SettingsWindow/IntelligenceSettings.h"
#include "SettingsWindow/SafetySettings.h"
#include "SettingsWindow/ShellSettings.h"
#include "SettingsWindow/ShortcutSettings.h"
#include "Views/Kit/SymbolIcon.h"

#include <QIcon>
#include <QTabBar>

namespace ravlen {

SettingsView::SettingsView(AppModel& model, std::string shellsFile, QWidget* parent) : QTabWidget(parent) {
    setFixedSize(fixedWidth, fixedHeight);
    setDocumentMode(true);
    // Six tabs with their symbols fit the fixed width only with tighter padding than the style's own;
    // scroll arrows would hide the last page.
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 5px 4px; }"));
    tabBar()->setUsesScrollButtons(false);
    setIconSize(QSize(14, 14));
    addTab(new GeneralSettings(model), SymbolIcon::make("gearshape"), QStringLiteral("General"));
    addTab(new AppearanceSettings(model.state()), SymbolIcon::make("paintpalette"),
           QStringLiteral("Appearance"));
    addTab(new ShellSettings(model.state(), std::move(shellsFile)), SymbolIcon::make("terminal"),
           QStringLiteral("Shell"));
    // "&&" shows one "&" rather than marking a mnemonic.
    addTab(new SafetySettings(model.state()), SymbolIcon::make("lock.shield"),
           QStringLiteral("Safety && Privacy"));
    addTab(new ShortcutSettings(model.state()), SymbolIcon::make("keyboard"), QStringLiteral("Shortcuts"));
    addTab(new IntelligenceSettings(model.state(), model.environment().secrets), SymbolIcon::make("sparkles"),
           QStringLiteral("Intelligence"));
    setCurrentIndex(0);
}

} // namespace ravlen
