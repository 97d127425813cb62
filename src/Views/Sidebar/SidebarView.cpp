#include "Views/Sidebar/SidebarView.h"

#include "AppCore/AppModel.h"
#include "AppCore/ToolCommands.h"
#include "AppCore/ToolLocator.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/Fonts.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/Sidebar/KeyedWidgets.h"
#include "Views/Sidebar/SidebarRows.h"
#include "Views/Sidebar/SidebarTexts.h"
#include "Views/TabBar/ActionTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace ravlen {

namespace {

IconButton* smallButton(QWidget* parent, const std::string& symbol, const QString& help) {
    auto* button = new IconButton(parent);
    button->setSymbol(symbol);
    button->setHelp(help);
    button->setIconSize(10);
    return button;
}

QUuid toQUuid(const Uuid& id) {
    return QUuid::fromString(QString::fromStdString(id.text()));
}

} // namespace

// One window in the Sessions section: its header, then a row per pane of every tab.
class SidebarView::WindowGroup : public QWidget {
public:
    explicit WindowGroup(QWidget* parent) : QWidget(parent) {
        column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(6, 0, 6, 0);
        header = new QLabel(this);
        header->setTextFormat(Qt::PlainText);
        header->setFont(Fonts::system(10, QFont::Medium));
        merge = smallButton(this, "arrow.down.left.and.arrow.up.right.square",
                            QStringLiteral("Merge into this window"));
        headerRow->addWidget(header);
        headerRow->addStretch(1);
        headerRow->addWidget(merge);
        column->addLayout(headerRow);
    }

    QVBoxLayout* column = nullptr;
    QLabel* header = nullptr;
    IconButton* merge = nullptr;
    std::map<PaneID, SessionRow*> rows;
    // What each tab held when its rows were last given content.
    std::map<TabID, TabModel> shownTabs;
};

SidebarView::SidebarView(WindowState& state, AppModel& model, QWidget* parent)
    : QScrollArea(parent), state_(state), model_(model) {
    setAccessibleName(QStringLiteral("Sidebar"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 10, 8, 10);
    column->setSpacing(16);
    sessions_ = addSection(*column, QStringLiteral("Sessions"));
    buildPresets(*addSection(*column, QStringLiteral("Presets")));
    workspaces_ = addSection(*column, QStringLiteral("Saved Workspaces"));
    noWorkspaces_ = new EmptyStateView(content);
    workspaces_->addWidget(noWorkspaces_);
    displays_ = addSection(*column, QStringLiteral("Displays"));
    column->addStretch(1);
    setWidget(content);
    content->setAutoFillBackground(false); // the scroll area turned it on: the window shows through

    for (auto signal : {&PaneSessions::tickChanged, &PaneSessions::completionsChanged})
        connect(&model_.panes(), signal, this, [this] { scheduleEverything(); });
    for (auto signal :
         {&AppState::savedWorkspacesChanged, &AppState::settingsChanged, &AppState::systemIsDarkChanged,
          &AppState::increaseContrastChanged, &AppState::reduceMotionChanged}) {
        connect(&model_.state(), signal, this, [this] { scheduleEverything(); });
    }
    connect(&model_.windows(), &AppWindows::windowsChanged, this, [this] {
        watchWindows();
        scheduleEverything();
    });
    watchWindows();
    syncNow();
}

QVBoxLayout* SidebarView::addSection(QVBoxLayout& column, const QString& title) {
    auto* section = new QVBoxLayout;
    section->setSpacing(3);
    auto* header = new QLabel(title.toUpper());
    header->setTextFormat(Qt::PlainText);
    QFont font = Fonts::system(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    header->setFont(font);
    header->setContentsMargins(6, 0, 6, 2);
    header->setAccessibleName(title);
    header->setAccessibleDescription(QStringLiteral("heading"));
    section->addWidget(header);
    sectionHeaders_.push_back(header);
    column.addLayout(section);
    return section;
}

void SidebarView::buildPresets(QVBoxLayout& section) {
    for (const WorkspacePreset preset : allCases<WorkspacePreset>()) {
        auto* row = new SidebarRow;
        row->setContent("square.grid.2x2", QString::fromUtf8(title(preset).data(), title(preset).size()),
                        QString::fromUtf8(summary(preset).data(), summary(preset).size()));
        connect(row, &SidebarRow::clicked, this, [this, preset] { openPreset(preset); });
        section.addWidget(row);
        presetRows_.push_back(row);
    }
}

// Panes move between tabs and windows without the window list changing: every window's tabs are heard.
void SidebarView::watchWindows() {
    for (const QMetaObject::Connection& connection : windowConnections_)
        disconnect(connection);
    windowConnections_.clear();
    for (WindowState* window : model_.windows().list()) {
        windowConnections_.push_back(
            connect(window, &WindowState::tabsChanged, this, [this] { syncCall_.schedule(); }));
        windowConnections_.push_back(
            connect(window, &WindowState::selectedTabIDChanged, this, [this] { scheduleEverything(); }));
    }
}

void SidebarView::scheduleEverything() {
    everything_ = true;
    syncCall_.schedule();
}

void SidebarView::syncNow() {
    syncCall_.cancel();
    everything_ = true;
    sync();
}

void SidebarView::sync() {
    const bool everything = std::exchange(everything_, false);
    const WindowColours palette = windowColours(model_, state_);
    const ChromeContext chrome = windowChrome(model_.state());
    for (QLabel* header : sectionHeaders_)
        setTextColour(*header, palette.secondaryText());
    syncSessions(palette, everything);
    syncWorkspaces();
    syncDisplays();
    // When only tabs changed, the colours are those every kept widget has already.
    QList<ChromeWidget*> widgets;
    if (everything) {
        widgets = this->widget()->findChildren<ChromeWidget*>();
    } else {
        for (QWidget* made : made_) {
            if (auto* widget = qobject_cast<ChromeWidget*>(made))
                widgets.push_back(widget);
            widgets.append(made->findChildren<ChromeWidget*>());
        }
    }
    made_.clear();
    for (ChromeWidget* widget : widgets) {
        widget->setChrome(chrome);
        // A dot takes its own pane's accent, set with its row's content.
        if (qobject_cast<StatusDot*>(widget) == nullptr)
            widget->setThemePalette(palette);
    }
}

void SidebarView::syncSessions(const WindowColours& palette, bool everything) {
    std::vector<WindowID> ids;
    for (const WindowState* window : model_.windows().list())
        ids.push_back(window->id());
    syncKeyedWidgets(*sessions_, 1, groups_, ids, [this](const WindowID& id) { return makeWindowGroup(id); });
    std::size_t number = 0;
    for (const WindowState* window : model_.windows().list())
        syncWindowGroup(*groups_.at(window->id()), *window, ++number, palette, everything);
}

void SidebarView::syncWindowGroup(WindowGroup& group, const WindowState& window, std::size_t number,
                                  const WindowColours& palette, bool everything) {
    const bool isThis = window.id() == state_.id();
    group.header->setText(SidebarTexts::windowHeader(number, isThis));
    setTextColour(*group.header, palette.secondaryText());
    group.merge->setVisible(!isThis);

    std::vector<PaneID> panes;
    for (const TabModel& tab : window.tabs())
        for (const PaneID& pane : tab.layout.panes())
            panes.push_back(pane);
    syncKeyedWidgets(*group.column, 1, group.rows, panes, [this, &group](const PaneID& pane) {
        SessionRow* row = makeSessionRow(pane);
        row->setParent(&group);
        return row;
    });

    std::set<TabID> tabs;
    for (const TabModel& tab : window.tabs()) {
        tabs.insert(tab.id);
        // A tab as it was when its rows were last given content needs nothing more for a change of
        // tabs: what else a row shows (a session's title or activity, the selection) syncs everything.
        auto shown = group.shownTabs.find(tab.id);
        if (!everything && shown != group.shownTabs.end() && shown->second == tab)
            continue;
        if (shown == group.shownTabs.end())
            group.shownTabs.emplace(tab.id, tab);
        else
            shown->second = tab;
        for (const PaneID& pane : tab.layout.panes()) {
            ++sessionRowUpdates_;
            const TerminalSession* session = model_.panes().session(pane);
            SessionRow::Content content;
            content.title = QString::fromStdString(model_.paneTitle(pane));
            content.activity = activityOf(session);
            if (session && session->hasForegroundJob() && session->foregroundProcessName())
                content.program = QString::fromStdString(*session->foregroundProcessName());
            if (const auto completion = model_.panes().completions().find(pane);
                completion != model_.panes().completions().end())
                content.pulse = toQUuid(completion->second.id);
            content.selected = isThis && state_.selectedTabID() == tab.id && tab.focusedPane == pane;
            group.rows.at(pane)->setContent(content, WindowColours{palette.theme, model_.accent(pane)});
        }
    }
    std::erase_if(group.shownTabs, [&](const auto& shown) { return !tabs.contains(shown.first); });
}

SidebarView::WindowGroup* SidebarView::makeWindowGroup(const WindowID& window) {
    auto* group = new WindowGroup(widget());
    made_.push_back(group);
    connect(group->merge, &IconButton::triggered, this, [this, window] {
        if (WindowState* source = model_.windows().windowWithID(window); source && source != &state_)
            model_.windows().mergeWindow(*source, state_);
    });
    return group;
}

SessionRow* SidebarView::makeSessionRow(const PaneID& pane) {
    auto* row = new SessionRow;
    made_.push_back(row);
    // Before its first content: a dot decides on its pulse by the motion setting it has then.
    row->setChrome(windowChrome(model_.state()));
    connect(row, &SessionRow::clicked, this, [this, pane] { activatePane(pane); });
    return row;
}

void SidebarView::activatePane(const PaneID& pane) {
    WindowState* window = model_.windows().windowContaining(pane);
    const auto index = window ? window->tabIndex(pane) : std::nullopt;
    if (!index || window->isQuickTerminal())
        return;
    model_.selectTab(window->tabs()[*index].id, *window);
    model_.focus(pane, *window);
    if (WindowController* controller = model_.windows().controllerFor(*window))
        controller->show();
}

void SidebarView::openPreset(WorkspacePreset preset) {
    if (preset == WorkspacePreset::sshFleet) {
        model_.requestFleetPicker(state_);
        return;
    }
    model_.windows().openPreset(preset, {}, ToolCommands::presetAgentPaths(preset, ToolLocator::shared()),
                                &state_);
}

void SidebarView::syncWorkspaces() {
    const auto& saved = model_.state().savedWorkspaces();
    noWorkspaces_->setContent("rectangle.3.group", QStringLiteral("No saved workspace"),
                              SidebarTexts::noWorkspaceMessage(
                                  ActionTexts::shortcut(AppAction::saveWorkspace, model_.state().settings()),
                                  ActionTexts::title(AppAction::saveWorkspace)));
    noWorkspaces_->setVisible(saved.empty());
    std::vector<Uuid> ids;
    for (const WorkspaceSnapshot& snapshot : saved)
        ids.push_back(snapshot.id);
    syncKeyedWidgets(*workspaces_, 2, workspaceEntries_, ids,
                     [this](const Uuid& id) { return makeWorkspaceEntry(id); });
    for (auto row = workspaceRows_.begin(); row != workspaceRows_.end();) {
        if (workspaceEntries_.contains(row->first)) {
            ++row;
        } else {
            deleteButtons_.erase(row->first);
            row = workspaceRows_.erase(row);
        }
    }
    for (const WorkspaceSnapshot& snapshot : saved)
        workspaceRows_.at(snapshot.id)
            ->setContent("rectangle.3.group", QString::fromStdString(snapshot.name),
                         SidebarTexts::workspaceHelp(snapshot.windows.size(), snapshot.paneCount()));
}

QWidget* SidebarView::makeWorkspaceEntry(const Uuid& workspace) {
    auto* entry = new QWidget(widget());
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* open = new SidebarRow(entry);
    auto* remove = smallButton(entry, "trash", QStringLiteral("Delete workspace"));
    row->addWidget(open, 1);
    row->addWidget(remove);
    connect(open, &SidebarRow::clicked, this, [this, workspace] {
        for (const WorkspaceSnapshot& snapshot : model_.state().savedWorkspaces())
            if (snapshot.id == workspace) {
                model_.windows().openWorkspace(snapshot, false);
                return;
            }
    });
    connect(remove, &IconButton::triggered, this,
            [this, workspace] { model_.windows().deleteWorkspace(workspace); });
    workspaceRows_[workspace] = open;
    deleteButtons_[workspace] = remove;
    return entry;
}

void SidebarView::syncDisplays() {
    // Read each time: displays come and go without the model announcing it.
    const std::vector<ScreenDescriptor> screens = model_.windows().currentScreens();
    std::vector<std::uint32_t> ids;
    for (const ScreenDescriptor& screen : screens)
        ids.push_back(screen.id);
    syncKeyedWidgets(*displays_, 1, displayRows_, ids,
                     [this](std::uint32_t id) { return makeDisplayRow(id); });
    for (const ScreenDescriptor& screen : screens)
        displayRows_.at(screen.id)->setContent("display", SidebarTexts::displayTitle(screen),
                                               SidebarTexts::displayHelp(screen));
}

SidebarRow* SidebarView::makeDisplayRow(std::uint32_t display) {
    auto* row = new SidebarRow(widget());
    connect(row, &SidebarRow::clicked, this,
            [this, display] { model_.windows().openWindow(std::nullopt, std::nullopt, display); });
    return row;
}

QStringList SidebarView::sectionTitles() const {
    QStringList titles;
    for (const QLabel* header : sectionHeaders_)
        titles << header->text();
    return titles;
}

QStringList SidebarView::windowHeaders() const {
    QStringList headers;
    for (const WindowState* window : model_.windows().list())
        if (const auto group = groups_.find(window->id()); group != groups_.end())
            headers << group->second->header->text();
    return headers;
}

IconButton* SidebarView::mergeButton(const WindowID& window) const {
    const auto group = groups_.find(window);
    return group == groups_.end() || group->second->merge->isHidden() ? nullptr : group->second->merge;
}

SessionRow* SidebarView::sessionRow(const PaneID& pane) const {
    for (const auto& [id, group] : groups_)
        if (const auto row = group->rows.find(pane); row != group->rows.end())
            return row->second;
    return nullptr;
}

SidebarRow* SidebarView::workspaceRow(const Uuid& workspace) const {
    const auto row = workspaceRows_.find(workspace);
    return row == workspaceRows_.end() ? nullptr : row->second;
}

IconButton* SidebarView::deleteButton(const Uuid& workspace) const {
    const auto button = deleteButtons_.find(workspace);
    return button == deleteButtons_.end() ? nullptr : button->second;
}

SidebarRow* SidebarView::displayRow(std::uint32_t display) const {
    const auto row = displayRows_.find(display);
    return row == displayRows_.end() ? nullptr : row->second;
}

} // namespace ravlen
