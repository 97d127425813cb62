#pragma once
// The content of the settings window: its pages as tabs, each with its symbol. It opens on General
// and keeps the user's page from then on.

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
};

} // namespace ravlen
