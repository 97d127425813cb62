#pragma once
// The content of the settings window: its pages as tabs, each with its symbol. It opens on General
// and keeps the user's page from then on. Ctrl+PageDown and Ctrl+PageUp turn to the next and the
// previous page from wherever the focus is, as Ctrl+Tab does; the focused control never sees them.

#include "SettingsWindow/GeneralSettings.h"

#include <QTabWidget>

#include <string>

namespace ravlen {

class AppState;
struct AppEnvironment;

class SettingsView final : public QTabWidget {
    Q_OBJECT

public:
    // The pages write the settings of `app`; the environment gives the secrets and the notifier.
    SettingsView(AppState& app, const AppEnvironment& environment,
                 GeneralSettings::QuickTerminalLookup quickTerminal, std::string shellsFile = "/etc/shells",
                 QWidget* parent = nullptr);

    static constexpr int fixedWidth = 640;
    static constexpr int fixedHeight = 520;

private:
    void addPageKeys();
    // Turns `step` pages on, round from the last to the first, with the focus on the tabs.
    void turnPage(int step);
};

} // namespace ravlen
