// The palette's entries that start programs: the installed shells, the coding-agent tools and the
// terminal multiplexers.

#include "AppCore/AppModel.h"
#include "AppCore/PaletteSources.h"
#include "AppCore/ToolCommands.h"
#include "PTYProcess/ShellCatalog.h"

namespace ravlen::PaletteSources {

namespace {

// Shared by the entries whose program gets a tab of its own. The closure only reads its stored
// line, so running the entry twice opens two tabs with the same command.
std::function<void()> newCommandTab(AppModel& model, const WindowState& window, std::string line) {
    return inWindow(model, window.id(), [line = std::move(line)](AppModel& owner, WindowState& target) {
        owner.newTab(target, SessionKind::command(line));
    });
}

} // namespace

void addShells(AppModel& model, const WindowState& window, Items& items) {
    // Read each time: a shell installed since the last opening is offered at once.
    for (const ShellInfo& shell : ShellCatalog::installedShells()) {
        // Copies the path out of the loop's shell, which is gone once the list has been made.
        auto run = inWindow(model, window.id(), [path = shell.path](AppModel& owner, WindowState& target) {
            owner.newTab(target, SessionKind::localShell(path));
        });
        // The path serves as the identifier because names can repeat: /bin/bash and
        // /usr/local/bin/bash would both be called bash, yet they need separate entries.
        items.push_back(
            {"shell." + shell.path, "New Tab: " + shell.name(), shell.path, "", "terminal", std::move(run)});
    }
}

void addAgents(AppModel& model, const WindowState& window, const std::vector<DetectedAgentCLI>& agents,
               Items& items) {
    for (const DetectedAgentCLI& agent : agents) {
        // The command line is built now, from the path that was detected, while the pane to split
        // is chosen only when the entry runs.
        auto run = inWindow(
            model, window.id(),
            [line = ToolCommands::agent(agent.executablePath)](AppModel& owner, WindowState& target) {
                const auto focused = target.focusedPane();
                // A split needs a pane to start from. With no focused pane, or one that no tab of
                // this window holds, the entry does nothing rather than open a tab instead.
                if (focused && target.tabIndex(*focused))
                    owner.splitPane(*focused, SplitAxis::horizontal, SessionKind::command(line), target);
            });
        items.push_back({"agent." + agent.cli.id, "Run Agent CLI: " + agent.cli.displayName,
                         agent.executablePath + " \u2014 in a new pane, with its own PTY", "", "sparkle",
                         std::move(run)});
    }
}

void addMultiplexers(AppModel& model, const WindowState& window, const std::optional<std::string>& tmuxPath,
                     const std::optional<std::string>& zellijPath, Items& items) {
    // The two checks are independent, so the list gains no entry, one or two. A path must be
    // present before it is read, both for the text shown and for the command line.
    if (tmuxPath)
        items.push_back({"tmux.attach", "tmux: Attach or Create Persistent Session \u201Cravlen\u201D",
                         "Real persistence across app restarts is provided by tmux (" + *tmuxPath + ")", "",
                         "pin", newCommandTab(model, window, ToolCommands::tmuxSession(*tmuxPath))});
    // Identifiers here are fixed texts, since there is at most one entry for each multiplexer;
    // calling this twice on the same list would repeat them.
    if (zellijPath)
        items.push_back({"zellij.attach", "zellij: Attach or Create Session \u201Cravlen\u201D", *zellijPath,
                         "", "pin", newCommandTab(model, window, ToolCommands::zellijSession(*zellijPath))});
}

} // namespace ravlen::PaletteSources
