#include "SettingsWindow/SettingsView.h"

#include "AppCore/AppEnvironment.h"
#include "AppCore/AppState.h"
#include "SettingsWindow/AppearanceSettings.h"
#include "SettingsWindow/GeneralSettings.h"
#include "SettingsWindow/IntelligenceSettings.h"
#include "SettingsWindow/SafetySettings.h"
#include "SettingsWindow/ShellSettings.h"
#include "SettingsWindow/ShortcutSettings.h"
#include "SettingsWindow/WheelGuard.h"
#include "Views/Kit/SymbolIcon.h"

#include <QIcon>
#include <QProxyStyle>
#include <QShortcut>
#include <QTabBar>

namespace ravlen {

namespace {

// Six tabs with their symbols fit the fixed width only with tighter padding than the style's own;
// scroll arrows would hide the last page. The padding comes from a style of the tab bar's own rather than
// a style sheet, which would hold the tab bar to the palette it had when the sheet was applied.
class CompactTabStyle final : public QProxyStyle {
public:
    static constexpr int horizontalPadding = 20; // both sides together
    static constexpr int verticalPadding = 10;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace)
            return horizontalPadding;
        if (metric == PM_TabBarTabVSpace)
            return verticalPadding;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

SettingsView::SettingsView(AppState& app, const AppEnvironment& environment,
                           GeneralSettings::QuickTerminalLookup quickTerminal, std::string shellsFile,
                           QWidget* parent)
    : QTabWidget(parent) {
    setFixedSize(fixedWidth, fixedHeight);
    setDocumentMode(true);
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    tabBar()->setStyle(tabStyle);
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
    WheelGuard::protectValueControls(*this);
    addPageKeys();
}

void SettingsView::addPageKeys() {
    // Shortcuts come before the focused control's own key handling: a slider or picker would otherwise
    // take Ctrl+PageUp as its own PageUp and change (and save) its setting.
    const std::pair<QKeyCombination, int> keys[] = {{Qt::CTRL | Qt::Key_PageDown, 1},
                                                    {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto& [key, step] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { turnPage(step); });
    }
}

void SettingsView::turnPage(int step) {
    if (count() == 0)
        return;
    setCurrentIndex((currentIndex() + step + count()) % count());
    tabBar()->setFocus(Qt::TabFocusReason);
}

} // namespace ravlen
