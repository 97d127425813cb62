/*
 * Turns a chosen preset and its options into a workspace of windows, tabs and panes. The build
 * picks one recipe; a recipe first creates pane descriptors with random identifiers, then a layout
 * whose leaves carry those same identifiers, and wraps both in a tab and a window. Descriptors
 * must therefore exist before the layout, and one descriptor has to serve both places, since
 * creating it again would give another identifier. Grid presets and the ssh fleet share one path
 * that caps the panes of a tab, while the other recipes set their shares and starting focus
 * themselves.
 */
#include "WorkspaceKit/PresetBuilder.h"

#include "Support/ShellEscaping.h"

#include <chrono>

namespace ravlen::PresetBuilder {

namespace {

// The options' constructor already raises the limit to 1, but the field is public and can be
// assigned later. Clamping again here keeps the limit positive, which the fleet's division by it
// depends on: 0 or -3 both give 1.
std::int64_t paneBound(const PresetOptions& options) {
    return std::max<std::int64_t>(1, options.maxPanesPerWindow);
}

PaneDescriptor localShell(const PresetOptions& options, std::optional<std::string> role) {
    return PaneDescriptor{PaneID::random(),         SessionKind::localShell(), std::nullopt,
                          options.workingDirectory, std::move(role),           false};
}

// Calls localShell once per pane instead of copying one descriptor, because copies would share an
// identifier and the layout could not tell them apart.
std::vector<PaneDescriptor> localShells(const PresetOptions& options, std::size_t count,
                                        const std::optional<std::string>& role) {
    std::vector<PaneDescriptor> panes;
    for (std::size_t index = 0; index < count; ++index) {
        panes.push_back(localShell(options, role));
    }
    return panes;
}

LayoutNode leafOf(const PaneDescriptor& pane) {
    return LayoutNode::leaf(pane.id);
}

// The focus is passed by descriptor and stored by identifier, so it must be one of the panes in
// the layout.
TabModel tab(std::string title, LayoutNode layout, std::vector<PaneDescriptor> panes,
             const PaneDescriptor& focus) {
    return TabModel::make(TabID::random(), std::move(title), std::move(layout), std::move(panes), focus.id);
}

WindowModel window(std::vector<TabModel> tabs, std::optional<std::int64_t> screenSlot = std::nullopt) {
    return WindowModel::make(WindowID::random(), std::move(tabs), std::nullopt, std::nullopt, std::nullopt,
                             false, screenSlot);
}

// One tab of at most `maxPanesPerWindow` panes laid out as a grid; the rest are dropped.
TabModel gridTab(std::vector<PaneDescriptor> panes, std::optional<std::int64_t> columns,
                 std::optional<std::string> title, const PresetOptions& options) {
    if (std::int64_t(panes.size()) > paneBound(options)) {
        panes.resize(std::size_t(paneBound(options)));
    }
    std::vector<PaneID> ids;
    for (const PaneDescriptor& pane : panes) {
        ids.push_back(pane.id);
    }
    // Callers never pass an empty list; the grid of a non-empty list always exists.
    std::optional<LayoutNode> layout = LayoutNode::grid(ids, columns);
    // No focus is given, so TabModel::make takes the first pane of the layout. The identifiers
    // were collected after the cut, which keeps leaves and descriptors matched one to one.
    return TabModel::make(TabID::random(), std::move(title), std::move(*layout), std::move(panes));
}

WindowModel codeTestsLogs(const PresetOptions& options) {
    const PaneDescriptor code = localShell(options, "code");
    const PaneDescriptor tests = localShell(options, "tests");
    const PaneDescriptor logs = localShell(options, "logs");
    // Code takes 60% of the width; tests and logs share the remaining 40% as an even pair along
    // the other axis, so the outer split has two children and not three.
    LayoutNode layout = LayoutNode::weighted(
        {{leafOf(code), 0.6}, {LayoutNode::even({leafOf(tests), leafOf(logs)}, SplitAxis::vertical), 0.4}},
        SplitAxis::horizontal);
    return window({tab(std::string(title(WorkspacePreset::codeTestsLogs)), std::move(layout),
                       {code, tests, logs}, code)});
}

WindowModel sshFleet(const PresetOptions& options) {
    std::vector<PaneDescriptor> panes;
    for (const SessionKind::Ssh& host : options.hosts) {
        panes.push_back(PaneDescriptor{PaneID::random(), SessionKind{host}, host.hostAlias, std::nullopt,
                                       std::string(hostRole), false});
    }
    // Without hosts the fleet still opens, as four local shells under the same role. They go
    // through the grouping below like hosts do, so a limit of 2 spreads them over two tabs.
    if (panes.empty()) {
        panes = localShells(options, 4, std::string(hostRole));
    }
    const auto groupSize = std::size_t(paneBound(options));
    // Rounds up so that a partly filled last group gets its tab: 7 panes with a limit of 3 give (7
    // + 2) / 3 = 3 tabs, holding 3, 3 and 1. The end of a group is held to the list's size for
    // that last one. As no group exceeds the limit, gridTab drops nothing here.
    const std::size_t groupCount = (panes.size() + groupSize - 1) / groupSize;
    const std::string baseTitle(title(WorkspacePreset::sshFleet));
    std::vector<TabModel> tabs;
    for (std::size_t group = 0; group < groupCount; ++group) {
        const auto begin = panes.begin() + std::ptrdiff_t(group * groupSize);
        const auto end = panes.begin() + std::ptrdiff_t(std::min(panes.size(), (group + 1) * groupSize));
        const std::string tabTitle =
            groupCount == 1 ? baseTitle : baseTitle + " " + std::to_string(group + 1);
        tabs.push_back(gridTab({begin, end}, std::nullopt, tabTitle, options));
    }
    return window(std::move(tabs));
}

WindowModel agentCommandCenter(const PresetOptions& options) {
    const PaneDescriptor supervisor = localShell(options, "supervisor");
    std::vector<std::string> commands = options.agentCommands;
    if (commands.empty()) {
        // Empty commands stand for plain local shells in the loop below, so an empty list yields
        // three shells beside the supervisor.
        commands.assign(3, "");
    }
    // One place of the limit goes to the supervisor, but at least one agent stays: a limit of 4
    // keeps three commands, and a limit of 1 still gives the supervisor and one agent. Later
    // commands are dropped.
    const auto kept = std::size_t(std::max<std::int64_t>(1, paneBound(options) - 1));
    if (commands.size() > kept) {
        commands.resize(kept);
    }
    std::vector<PaneDescriptor> panes{supervisor};
    std::vector<LayoutNode> column;
    for (std::size_t index = 0; index < commands.size(); ++index) {
        // The entries are tool paths; quoting keeps a space or a shell character in a path from
        // splitting it or being run as shell syntax.
        SessionKind kind = commands[index].empty()
                               ? SessionKind::localShell()
                               : SessionKind::command(ShellEscaping::escapePath(commands[index]));
        PaneDescriptor agent{PaneID::random(),         std::move(kind), "Agent " + std::to_string(index + 1),
                             options.workingDirectory, "agent",         false};
        // The leaf takes the agent's identifier before the descriptor is moved into the list. Both
        // lists grow together, so the column follows the order of the commands.
        column.push_back(leafOf(agent));
        panes.push_back(std::move(agent));
    }
    LayoutNode layout = LayoutNode::weighted(
        {{leafOf(supervisor), 0.45}, {LayoutNode::even(std::move(column), SplitAxis::vertical), 0.55}},
        SplitAxis::horizontal);
    return window({tab(std::string(title(WorkspacePreset::agentCommandCenter)), std::move(layout),
                       std::move(panes), supervisor)});
}

std::vector<WindowModel> dualMonitor(const PresetOptions& options) {
    const PaneDescriptor code = localShell(options, "code");
    const PaneDescriptor tests = localShell(options, "tests");
    LayoutNode work =
        LayoutNode::weighted({{leafOf(code), 0.62}, {leafOf(tests), 0.38}}, SplitAxis::horizontal);

    const PaneDescriptor logs = localShell(options, "logs");
    const PaneDescriptor monitor = localShell(options, "monitor");
    LayoutNode monitoring = LayoutNode::even({leafOf(logs), leafOf(monitor)}, SplitAxis::vertical);

    // The second window asks for slot 1 only when at least two screens are attached; with one,
    // both windows get slot 0.
    return {window({tab("Work", std::move(work), {code, tests}, code)}, 0),
            window({tab("Monitoring", std::move(monitoring), {logs, monitor}, logs)},
                   options.screenCount >= 2 ? 1 : 0)};
}

WindowModel gridPreset(WorkspacePreset preset, std::size_t paneCount, std::int64_t columns,
                       const PresetOptions& options) {
    return window({gridTab(localShells(options, paneCount, std::nullopt), columns, std::string(title(preset)),
                           options)});
}

// A list of one window, moved in (a braced list would copy it, every pane of a fleet with it).
std::vector<WindowModel> only(WindowModel window) {
    std::vector<WindowModel> windows;
    windows.push_back(std::move(window));
    return windows;
}

} // namespace

// Identifiers and the timestamp are made anew on every call, so building the same preset twice
// gives two separate workspaces. The snapshot takes the preset's title as its name. For the grid
// presets the two numbers are panes and columns: six panes in three columns, for example, before
// the limit cuts the pane count.
WorkspaceSnapshot build(WorkspacePreset preset, const PresetOptions& options) {
    std::vector<WindowModel> windows;
    switch (preset) {
    case WorkspacePreset::codeTestsLogs:
        windows = only(codeTestsLogs(options));
        break;
    case WorkspacePreset::sshFleet:
        windows = only(sshFleet(options));
        break;
    case WorkspacePreset::agentCommandCenter:
        windows = only(agentCommandCenter(options));
        break;
    case WorkspacePreset::dualMonitor:
        windows = dualMonitor(options);
        break;
    case WorkspacePreset::fourPanes:
        windows = only(gridPreset(preset, 4, 2, options));
        break;
    case WorkspacePreset::grid2:
        windows = only(gridPreset(preset, 2, 2, options));
        break;
    case WorkspacePreset::grid3:
        windows = only(gridPreset(preset, 3, 3, options));
        break;
    case WorkspacePreset::grid6:
        windows = only(gridPreset(preset, 6, 3, options));
        break;
    case WorkspacePreset::grid8:
        windows = only(gridPreset(preset, 8, 4, options));
        break;
    }
    return WorkspaceSnapshot{Uuid::random(), std::string(title(preset)), std::move(windows),
                             std::chrono::system_clock::now()};
}

} // namespace ravlen::PresetBuilder
