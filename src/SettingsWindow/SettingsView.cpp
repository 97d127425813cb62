#include "SettingsWindow/SettingsView.h"

#include "AppCore/AppEnvironment.h"
#include "AppCore/AppState.h"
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

SettingsView::SettingsView(AppState& app, const AppEnvironment& environment,
                           GeneralSettings::QuickTerminalLookup quickTerminal, std::string shellsFile,
                           QWidget* parent)
    : QTabWidget(parent) {
    setFixedSize(fixedWidth, fixedHeight);
    setDocumentMode(true);
    // Six tabs with their symbols fit the fixed width only with tighter padding than the style's own;
    // scroll arrows would hide the last page.
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 5px 4px; }"));
    tabBar()->setUsesScrollButtons(false);
    setIconSize(QSize(14, 14));
    addTab(new GeneralSettings(app, environment, std::move(quickTerminal)), SymbolIcon::make("gearshape"),
           QStringLiteral("General"));
    addTab(new AppearanceSettings(app), SymbolIcon::make("paintpalette"), QStringLiteral("Appearance"));
    addTab(new ShellSettings(app, std::move(shellsFile)), SymbolIcon::make("terminal"),
           QStringLiteral("Shell"));
    // "&&" shows one "&" rather than marking a mnemonic.
    addTab(new SafetySettings(app), SymbolIcon::make("lock.shield"), QStringLiteral("Safety && Privacy"));
    addTab(new ShortcutSettings(app), SymbolIcon::make("keyboard"), QStringLiteral("Shortcuts"));
    addTab(new IntelligenceSettings(app, environment.secrets), SymbolIcon::make("sparkles"),
           QStringLiteral("Intelligence"));
    setCurrentIndex(0);
}

} // namespace ravlen
