#pragma once
// The strip's menu on a right click outside the tabs: which candidates the toolbar shows, the
// expanded title bar, and a reset to the default buttons. Every choice goes through the stored
// settings, so it is saved and reaches every window.

#include <QMenu>

namespace ravlen {

class AppState;

class ToolbarCustomizationMenu : public QMenu {
    Q_OBJECT

public:
    explicit ToolbarCustomizationMenu(AppState& state, QWidget* parent = nullptr);
};

} // namespace ravlen
