#pragma once
// The content of the settings window: its pages as tabs, each with its symbol. It opens on General
// and keeps the user's page from then on. Ctrl+PageDown and Ctrl+PageUp turn to the next and the
// previous page from wherever the focus is, as Ctrl+Tab does; the focused control never sees them.

#include <QTabWidget>

#include <string>

namespace ravlen {

class AppModel;

class SettingsView final : public QTabWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppModel& model, std::string shellsFile = "/etc/shells", QWidget* parent = nullptr);

    static constexpr int fixedWidth = 640;
    static constexpr int fixedHeight = 520;

private:
    void addPageKeys();
    // Turns `step` pages on, round from the last to the first, with the focus on the tabs.
    void turnPage(int step);
};

} // namespace ravlen
