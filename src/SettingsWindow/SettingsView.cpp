#include "SettingsWindow/SettingsView.h"

#include "AppCore/AppModel.h"
#include "SettingsWindow/AppearanceSettings.h"
#include "SettingsWindow/GeneralSettings.h"
#include "SettingsWindow/IntelligenceSettings.h"
#include "SettingsWindow/SafetySettings.h"
#include "SettingsWindow/ShellSettings.h"
#include "SettingsWindow/ShortcutSettings.h"
#include "SettingsWindow/WheelGuard.h"
#include "Views/Kit/SymbolIcon.h"

#include <QIcon>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>

#include <algorithm>

namespace ravlen {

namespace {

// Six tabs with their symbols fit the fixed width only with tighter padding than the style's own;
// scroll arrows would hide the last page. The padding is taken off the style's size rather than set by a
// style sheet, which would hold the tab bar to the palette it had when the sheet was applied.
class CompactPageTabs final : public QTabBar {
public:
    static constexpr int horizontalPadding = 4;
    static constexpr int verticalPadding = 5;

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        const int styleWidth = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
        const int styleHeight = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
        size.rwidth() -= std::max(0, styleWidth - 2 * horizontalPadding);
        size.rheight() -= std::max(0, styleHeight - 2 * verticalPadding);
        return size;
    }
};

} // namespace

SettingsView::SettingsView(AppModel& model, std::string shellsFile, QWidget* parent) : QTabWidget(parent) {
    setFixedSize(fixedWidth, fixedHeight);
    setTabBar(new CompactPageTabs);
    setDocumentMode(true);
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
