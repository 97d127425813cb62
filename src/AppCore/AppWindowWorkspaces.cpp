// Named workspaces, and opening a snapshot or a built-in preset as windows.

#include "AppCore/AppWindows.h"

#include "AppCore/AppState.h"
#include "TerminalCore/TerminalSession.h"
#include "WindowManager/PlacementEngine.h"
#include "WorkspaceKit/PaneCapacity.h"
#include "WorkspaceKit/PresetBuilder.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ravlen {

namespace {

// The comfortable pane count when no display is attached to measure.
constexpr int capacityWithoutDisplays = 4;

// The panes a preset asks for on its own; the fleet takes as many as fit.
int presetPaneCount(WorkspacePreset preset, int comfortable) {
    switch (preset) {
    case WorkspacePreset::sshFleet:
        return comfortable;
    case WorkspacePreset::agentCommandCenter:
    case WorkspacePreset::fourPanes:
        return 4;
    case WorkspacePreset::grid2:
        return 2;
    case WorkspacePreset::grid6:
        return 6;
    case WorkspacePreset::grid8:
        return 8;
    case WorkspacePreset::codeTestsLogs:
    case WorkspacePreset::dualMonitor:
    case WorkspacePreset::grid3:
        return 3;
    }
    return 3;
}

} // namespace

std::string AppWindows::progressText(const TabsToAdd& rest) {
    return "Opening sessions: " + std::to_string(rest.opened) + " of " + std::to_string(rest.panes) +
           " are open.";
}

void AppWindows::saveCurrentWorkspace(const std::string& name) {
    WorkspaceSnapshot snapshot = currentSnapshot(name);
    auto workspaces = state_.savedWorkspaces();
    const auto same = std::find_if(workspaces.begin(), workspaces.end(),
                                   [&](const WorkspaceSnapshot& saved) { return saved.name == name; });
    if (same != workspaces.end())
        snapshot.id = same->id;
    std::erase_if(workspaces, [&](const WorkspaceSnapshot& saved) { return saved.name == name; });
    workspaces.push_back(std::move(snapshot));
    state_.setSavedWorkspaces(std::move(workspaces));
    state_.saveWorkspaces();
}

void AppWindows::deleteWorkspace(const Uuid& workspace) {
    auto workspaces = state_.savedWorkspaces();
    std::erase_if(workspaces, [&](const WorkspaceSnapshot& saved) { return saved.id == workspace; });
    state_.setSavedWorkspaces(std::move(workspaces));
    state_.saveWorkspaces();
}

std::vector<WindowState*> AppWindows::openWorkspace(const WorkspaceSnapshot& workspace, bool keepIDs) {
    const WorkspaceSnapshot opened = keepIDs ? workspace : workspace.instantiated();
    const auto screens = currentScreens();
    const auto placements = PlacementEngine::arrange(opened.windows, screens);
    std::vector<WindowState*> windows;
    for (const WindowModel& model : opened.windows) {
        const auto placement = placements.find(model.id);
        windows.push_back(openWindow(
            model.tabs, model.selectedTab, std::nullopt,
            placement == placements.end() ? std::nullopt : std::optional<Placement>(placement->second),
            model.id, model.isFullScreen));
    }
    return windows;
}

void AppWindows::openPreset(WorkspacePreset preset, std::vector<SessionKind::Ssh> hosts,
                            std::vector<std::string> agentCommands, WindowState* replacing) {
    const auto screens = currentScreens();
    auto display = preferredScreen();
    if (!display)
        display = PlacementEngine::fallbackScreen(screens);
    const int comfortable = display
                                ? PaneCapacity::recommendedMaximum(display->visibleFrame.size(), cellSize())
                                : capacityWithoutDisplays;

    // The asking window's focused shell lends its directory, else the key window's; a shell on
    // another host reports a directory that means nothing here.
    std::optional<std::string> directory;
    for (const WindowState* window : {replacing, keyWindowState()}) {
        const auto pane = window ? window->focusedPane() : std::nullopt;
        const TerminalSession* paneSession = pane ? lookups_.session(*pane) : nullptr;
        if (paneSession && !paneSession->reportedRemoteHost() && paneSession->workingDirectory()) {
            directory = paneSession->workingDirectory();
            break;
        }
    }

    const int own = presetPaneCount(preset, comfortable);
    const PresetOptions options(directory, std::move(hosts), std::move(agentCommands),
                                static_cast<std::int64_t>(screens.size()), std::max({comfortable, own, 1}));
    WorkspaceSnapshot snapshot = PresetBuilder::build(preset, options);

    const auto fit = static_cast<std::size_t>(comfortable) * snapshot.windows.size();
    if (fit < snapshot.paneCount()) {
        if (WindowState* shown = replacing ? replacing : keyWindowState()) {
            shown->setBanner(Banner::make(Banner::Style::info, "This display comfortably fits about " +
                                                                   std::to_string(comfortable) + " panes; " +
                                                                   std::string(title(preset)) +
                                                                   " uses more, so panes will be small."));
        }
    }
    if (snapshot.paneCount() > panesPerStep)
        openWorkspaceInSteps(std::move(snapshot)); // a fleet's thousands of panes, not copied
    else
        openWorkspace(snapshot, true);
}

void AppWindows::openWorkspaceInSteps(WorkspaceSnapshot snapshot) {
    std::vector<TabsToAdd> later;
    for (WindowModel& window : snapshot.windows) {
        TabsToAdd rest;
        // The first tabs up to a step's panes (the first tab whatever its size) open with the window.
        std::size_t kept = 0;
        std::size_t panes = 0;
        for (const TabModel& tab : window.tabs) {
            rest.panes += tab.panes.size();
            if (kept == 0 || panes + tab.panes.size() <= panesPerStep) {
                panes += tab.panes.size();
                ++kept;
            }
        }
        rest.tabs.assign(std::make_move_iterator(window.tabs.begin() + static_cast<std::ptrdiff_t>(kept)),
                         std::make_move_iterator(window.tabs.end()));
        window.tabs.resize(kept);
        rest.opened = panes;
        if (!rest.tabs.empty()) {
            rest.banner = Banner::make(Banner::Style::info, progressText(rest));
            // Shown from the window's first layout: arriving later, it would lay the first panes out again.
            bannersAtOpening_[window.id] = rest.banner;
        }
        later.push_back(std::move(rest));
    }
    // Each window goes on screen on a later turn than the one that made it, and its steps begin once it is
    // drawn: making a fleet's window, showing it (which starts its first sessions), drawing it whole and
    // adding tabs each cost tens of milliseconds, and in one turn they would hold the event loop together.
    leavesWindowsOffScreen_ = true;
    const std::vector<WindowState*> opened = openWorkspace(snapshot, true);
    leavesWindowsOffScreen_ = false;
    bannersAtOpening_.clear();
    for (std::size_t index = 0; index < opened.size() && index < later.size(); ++index) {
        WindowState& window = *opened[index];
        const WindowID id = window.id();
        const bool steps = !later[index].tabs.empty();
        if (steps) {
            tabsToAdd_[id] = std::move(later[index]);
            connect(&window, &QObject::destroyed, this, [this, id] { finishSteps(id); });
        }
        onLaterTurn(window, [this, &window, steps, fullScreen = snapshot.windows[index].isFullScreen] {
            putOnScreen(window, fullScreen);
            if (!steps)
                return;
            const auto firstStep = [self = QPointer<AppWindows>(this), id = window.id()] {
                if (WindowState* opening = self ? self->windowWithID(id) : nullptr)
                    self->nextTabsStep(*opening);
            };
            if (WindowController* controller = window.controller())
                controller->whenOnScreen(firstStep);
            else
                firstStep();
        });
    }
}

void AppWindows::addTabsStep(const WindowID& id) {
    const auto found = tabsToAdd_.find(id);
    WindowState* window = windowWithID(id);
    if (found == tabsToAdd_.end())
        return;
    if (!window) {
        finishSteps(id);
        return;
    }
    TabsToAdd& rest = found->second;
    // The banner counts while it is this one; one the user closed or another took the place of stays so.
    const bool counting = !window->banner() || *window->banner() == rest.banner;
    std::vector<TabModel> tabs;
    std::size_t panes = 0;
    QElapsedTimer clock;
    clock.start();
    while (!rest.tabs.empty() && (panes == 0 || clock.elapsed() < stepTime_.count())) {
        TabModel tab = std::move(rest.tabs.front());
        rest.tabs.pop_front();
        for (const PaneDescriptor& pane : tab.panes)
            lookups_.ensureSession(pane);
        panes += tab.panes.size();
        tabs.push_back(std::move(tab));
    }
    rest.opened += panes;
    const bool done = rest.tabs.empty();
    if (counting) {
        rest.banner.text = progressText(rest);
        window->setBanner(done ? std::nullopt : std::optional(rest.banner));
    }
    window->appendTabs(std::move(tabs));
    scheduleAutosave();
    if (done) {
        finishSteps(id);
        return;
    }
    nextTabsStep(*window);
}

void AppWindows::finishSteps(const WindowID& window) {
    tabsToAdd_.erase(window);
    if (tabsToAdd_.empty() && std::exchange(autosaveHeld_, false))
        scheduleAutosave();
}

void AppWindows::nextTabsStep(WindowState& window) {
    onLaterTurn(window, [this, id = window.id()] { addTabsStep(id); });
}

void AppWindows::onLaterTurn(WindowState& window, std::function<void()> call) {
    // A timer, not a posted call: Qt runs timers once nothing is posted, so what this turn posted (the
    // repaints, the views' updates) comes first, and the other timers (a cursor's blink, an animation, the
    // tick) take their turns between such calls. A posted call would run with that work in one turn.
    auto* timer = new QTimer(&window);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, timer, [timer, call = std::move(call)] {
        timer->deleteLater();
        call();
    });
    timer->start(0);
}

bool AppWindows::isOpeningInSteps(const WindowState& window) const {
    return tabsToAdd_.contains(window.id());
}

} // namespace ravlen
