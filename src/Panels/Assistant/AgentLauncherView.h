#pragma once
// The coding-agent tools installed on this computer, each with a button that starts it in a pane beside
// the focused one, and one button that opens up to three of them as the agent command center. Detection
// runs each time the launcher comes on screen, through the tool lookup whose one-minute cache the command
// palette shares. Paths are shown as found; they reach the shell quoted.

#include "AIAssistant/AgentCLICatalog.h"
#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ravlen {

class AppModel;
class ElidedLabel;
class ToolLocator;
class WindowState;

class AgentLauncherView : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t commandCenterLimit = 3;

    AgentLauncherView(WindowState& state, AppModel& model, ToolLocator& tools, QWidget* parent = nullptr);

    void setThemePalette(const WindowColours& palette);
    // Starts the tool of the row in a new pane beside the focused pane; nothing without a focused pane.
    void openInPane(const DetectedAgentCLI& agent);
    void openCommandCenter();

    const std::vector<DetectedAgentCLI>& agents() const { return agents_; }
    QLabel* heading() const { return heading_; }
    QLabel* noneFoundLabel() const { return noneFound_; }
    // Per row: the name, the path cut at its head, and the row's button.
    struct Row {
        QWidget* widget;
        QLabel* name;
        ElidedLabel* path;
        QPushButton* open;
    };
    const std::vector<Row>& rows() const { return rows_; }
    QPushButton* commandCenterButton() const { return commandCenter_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void detect();
    void rebuildRows();

    WindowState& state_;
    AppModel& model_;
    ToolLocator& tools_;
    std::vector<DetectedAgentCLI> agents_;
    QLabel* heading_;
    QLabel* noneFound_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
    QPushButton* commandCenter_;
    WindowColours palette_;
};

} // namespace ravlen
