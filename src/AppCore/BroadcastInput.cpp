// Broadcast input: turning a tab's broadcasting on and off, its targets, and mirroring what the user
// types or pastes in one pane to the others, holding back command lines that need a second look.

#include "AppCore/BroadcastInput.h"

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AppCore/SheetKind.h"
#include "Support/UnicodeText.h"
#include "TerminalCore/TerminalSession.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

namespace {

constexpr char lineKill = 0x15; // control-U: the line editor erases the line typed so far

bool isBlankLine(const std::string& line) {
    return unicode::trimmed(line, unicode::isHorizontalWhiteSpace).empty();
}

// A line is held when it looks destructive or runs with another user's rights, rated as if it went
// to one host: the multi-host finding alone would hold every line.
bool needsConfirmation(const std::string& line) {
    if (isBlankLine(line))
        return false;
    const RiskAssessment rating =
        CommandRiskAnalyzer::assess(CommandText::withoutControlCharacters(line), false);
    return rating.level == RiskLevel::destructive || rating.hasReason(RiskReason::privilegeEscalation);
}

// Writes the bytes to each target that still has a session, in order. These writes are the
// application's own: they never reach a user-input tap, so mirrored input is never mirrored again.
void sendToTargets(const QPointer<BroadcastInput>& group,
                   const std::function<TerminalSession*(const PaneID&)>& sessionOf,
                   const std::vector<PaneID>& targets, const std::string& bytes) {
    if (!group)
        return;
    for (const PaneID& target : targets) {
        if (TerminalSession* session = sessionOf(target))
            session->send(bytes);
    }
}

} // namespace

BroadcastInput::BroadcastInput(Lookups lookups, QObject* parent)
    : QObject(parent), lookups_(std::move(lookups)) {}

void BroadcastInput::requestToggle(WindowState& window) {
    const TabModel* tab = window.selectedTab();
    if (!tab)
        return;
    if (window.broadcastTabs().contains(tab->id)) {
        auto broadcasting = window.broadcastTabs();
        broadcasting.erase(tab->id);
        lineTrackers_.erase(tab->id);
        window.setBroadcastTabs(std::move(broadcasting));
        return;
    }
    if (tab->layout.panes().size() < 2) {
        window.setBanner(
            Banner::make(Banner::Style::info, "Broadcast input needs at least two panes in the tab."));
        return;
    }
    window.setSheet(SheetKind{SheetKind::BroadcastConfirm{tab->id}});
}

void BroadcastInput::enable(const TabID& tab, WindowState& window) {
    if (!window.tabIndex(tab))
        return;
    lineTrackers_[tab] = BroadcastGuard::LineTracker{};
    auto broadcasting = window.broadcastTabs();
    broadcasting.insert(tab);
    window.setBroadcastTabs(std::move(broadcasting));
}

std::vector<PaneID> BroadcastInput::targets(const PaneID& pane, const WindowState& window) const {
    const auto index = window.tabIndex(pane);
    if (!index)
        return {};
    const TabModel& tab = window.tabs()[*index];
    if (!window.broadcastTabs().contains(tab.id))
        return {};
    std::vector<PaneID> targets;
    for (const PaneID& candidate : tab.layout.panes()) {
        const TerminalSession* target = lookups_.session(candidate);
        if (candidate != pane && target && target->status().isRunning())
            targets.push_back(candidate);
    }
    return targets;
}

void BroadcastInput::handleUserInput(const PaneID& source, const std::string& bytes) {
    WindowState* window = lookups_.windowContaining(source);
    if (!window)
        return;
    const std::vector<PaneID> targets = this->targets(source, *window);
    if (targets.empty())
        return;
    const TabID tab = window->tabs()[*window->tabIndex(source)].id;

    // Every line the chunk completes is rated: a paste or quick typing can complete a harmless line
    // after a destructive one, and the chunk runs them all.
    const BroadcastGuard::LineTracker::Event event = lineTrackers_[tab].consume(bytes);
    const bool held = std::any_of(event.lines.begin(), event.lines.end(), needsConfirmation);
    QPointer<BroadcastInput> group(this);
    const auto sessionOf = lookups_.session;
    if (!held) {
        sendToTargets(group, sessionOf, targets, bytes);
        return;
    }

    // Held: the targets get none of the chunk until the user answers, then either exactly the chunk
    // (what the source pane received) or one line-kill that erases what they hold of the line.
    const std::size_t count = targets.size();
    CommandConfirmation confirmation;
    confirmation.title =
        "Send this command to " + std::to_string(count) + " other session" + (count == 1 ? "" : "s") + "?";
    confirmation.targetDescription = std::to_string(count) + " broadcast pane" + (count == 1 ? "" : "s");
    for (const PaneID& target : targets)
        confirmation.targetHosts.push_back(lookups_.remoteHost ? lookups_.remoteHost(target) : std::nullopt);
    confirmation.proposal = ProposedCommand::makeLines(event.lines, std::nullopt, std::nullopt, true);
    confirmation.onApproved = [group, sessionOf, targets, bytes](const ApprovedCommand&) {
        sendToTargets(group, sessionOf, targets, bytes);
    };
    confirmation.onCancelled = [group, sessionOf, targets] {
        sendToTargets(group, sessionOf, targets, std::string(1, lineKill));
    };
    window->setSheet(SheetKind{SheetKind::CommandConfirm{std::move(confirmation)}});
}

} // namespace ravlen
