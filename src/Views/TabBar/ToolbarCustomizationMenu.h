#pragma once
// The strip's menu on a right click outside the tabs: which candidates the toolbar shows, the
// expanded title bar, and a reset to the default buttons. Every choice goes through the model's
// settings, so it is saved and reaches every window.

#include <QMenu>

namespace ravlen {

class AppModel;

class ToolbarCustomizationMenu : public QMenu {
    Q_OBJECT

public:
    explicit ToolbarCustomizationMenu(AppModel& model, QWidget* parent = nullptr);
};

} // namespace ravlen
