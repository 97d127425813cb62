/*
 * Lists the agent command-line tools found on this computer and starts them in panes. Each show
 * event runs detect(), which fills agents_ from the tool lookup, and rebuildRows() then recreates
 * one widget row per agent and reapplies the stored palette. A row's button leads to openInPane()
 * for that agent, and the button below the rows leads to openCommandCenter(), which takes its
 * paths from the front of agents_.
 */
#include "Panels/Assistant/AgentLauncherView.h"

#include "AppCore/AppModel.h"
#include "AppCore/ToolCommands.h"
#include "AppCore/ToolLocator.h"
#include "AppCore/WindowState.h"
#include "Panels/Kit/PanelPalette.h"
#include "Panels/Kit/PanelWidgets.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {
namespace {

constexpr const char* headingText = "AGENT CLIS INSTALLED ON THIS COMPUTER";
constexpr const char* noneFoundText = "None found (looked for claude, codex, gemini, aider, opencode\u2026).";
constexpr const char* openButtonText = "Open in Pane";
constexpr const char* commandCenterText = "Agent Command Center (one pane per agent)";

} // namespace

AgentLauncherView::AgentLauncherView(WindowState& state, AppModel& model, ToolLocator& tools, QWidget* parent)
    : QWidget(parent), state_(state), model_(model), tools_(tools) {
    setObjectName(QStringLiteral("AgentLauncher"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    heading_ = plainLabel(10, QFont::Bold);
    heading_->setText(QString::fromUtf8(headingText));
    noneFound_ = plainLabel(11);
    noneFound_->setWordWrap(true);
    noneFound_->setText(QString::fromUtf8(noneFoundText));
    // The rows get a layout of their own, so rebuilt ones stay between the label and the button
    // below.
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(6);
    commandCenter_ = new QPushButton(QString::fromUtf8(commandCenterText));
    commandCenter_->setFont(Fonts::system(11));
    connect(commandCenter_, &QPushButton::clicked, this, [this] { openCommandCenter(); });
    layout->addWidget(heading_);
    layout->addWidget(noneFound_);
    layout->addLayout(rowsLayout_);
    layout->addWidget(commandCenter_, 0, Qt::AlignLeft);
    // agents_ is still empty, so this makes no rows and only sets which of the label and the
    // button is visible.
    rebuildRows();
}

void AgentLauncherView::setThemePalette(const WindowColours& palette) {
    // Kept because rebuildRows() makes new labels later and has to colour them without a caller at
    // hand.
    palette_ = palette;
    for (QLabel* label : {heading_, noneFound_})
        setTextColour(*label, palette.secondaryText());
    for (const Row& row : rows_) {
        setTextColour(*row.name, palette.primary());
        setTextColour(*row.path, palette.secondaryText());
    }
}

void AgentLauncherView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A launcher shown again starts from an empty list; the lookup answers from its cache while it is fresh.
    agents_.clear();
    detect();
}

void AgentLauncherView::detect() {
    agents_ = tools_.detectedAgents();
    rebuildRows();
}

void AgentLauncherView::rebuildRows() {
    // Deleting the row's widget also deletes its labels and button, and Qt takes it out of the
    // layout. The pointers left in rows_ are dangling until the clear that follows.
    for (const Row& row : rows_)
        delete row.widget;
    rows_.clear();
    for (const DetectedAgentCLI& agent : agents_) {
        Row row{};
        row.widget = new QWidget;
        auto* line = new QHBoxLayout(row.widget);
        line->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        row.name = plainLabel(12, QFont::Medium);
        row.name->setText(QString::fromStdString(agent.cli.displayName));
        // Eliding on the left keeps the end of the path, where the executable's name is.
        row.path = new ElidedLabel(Qt::ElideLeft);
        row.path->setFont(Fonts::system(9));
        row.path->setFullText(QString::fromStdString(agent.executablePath));
        texts->addWidget(row.name);
        texts->addWidget(row.path);
        row.open = new QPushButton(QString::fromUtf8(openButtonText));
        row.open->setFont(Fonts::system(11));
        // The agent is captured by value, because the loop's reference points into agents_, which
        // the next show event clears and refills.
        connect(row.open, &QPushButton::clicked, this, [this, agent] { openInPane(agent); });
        line->addLayout(texts, 1);
        line->addWidget(row.open, 0, Qt::AlignVCenter);
        // Adding the row to the layout gives it a parent, which then owns it.
        rowsLayout_->addWidget(row.widget);
        rows_.push_back(row);
    }
    // Exactly one of these two is visible: the label for an empty list, the button otherwise.
    noneFound_->setVisible(agents_.empty());
    commandCenter_->setVisible(!agents_.empty());
    setThemePalette(palette_);
}

void AgentLauncherView::openInPane(const DetectedAgentCLI& agent) {
    // The focused pane must also still have a tab index in this window; otherwise the click does
    // nothing.
    const std::optional<PaneID> focused = state_.focusedPane();
    if (!focused || !state_.tabIndex(*focused))
        return;
    // The pane's command line goes through a shell: the path is one quoted word, so a folder with a space
    // or a "$" in its name neither splits it nor runs as syntax.
    model_.splitPane(*focused, SplitAxis::horizontal,
                     SessionKind::command(ToolCommands::agent(agent.executablePath)), state_);
}

void AgentLauncherView::openCommandCenter() {
    // The preset quotes each path itself when it builds the panes' command lines.
    std::vector<std::string> paths;
    // With five agents found, the first three in detection order are opened; with two, both are.
    for (std::size_t index = 0; index < agents_.size() && index < commandCenterLimit; ++index)
        paths.push_back(agents_[index].executablePath);
    model_.windows().openPreset(WorkspacePreset::agentCommandCenter, {}, std::move(paths), &state_);
}

} // namespace ravlen
