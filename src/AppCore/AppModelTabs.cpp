// Opening, closing, selecting and reordering tabs, and splitting and closing panes.

#include "AppCore/AppModel.h"

#include "AppCore/PaneFloor.h"
#include "DesignSystem/ChromeDensity.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

namespace {

// The widest gap the pane canvas leaves between panes (focus mode leaves less).
constexpr double widestPaneGap = 6;

} // namespace

// Gives the height splitPane must subtract from each pane when it checks the room. It is 0 when
// headers are switched off or the window is presenting, otherwise the value of the chosen density.
double AppModel::paneHeaderHeight(const WindowState& window) const {
    // Headers show in a tab of two panes or more, as every split makes.
    if (!state_->settings().showPaneHeaders || window.presentationMode())
        return 0;
    return ChromeMetrics::metrics(state_->settings().density).paneHeaderHeight;
}

TabID AppModel::newTab(WindowState& window, const SessionKind& kind) {
    // Made while the old pane still has the focus, because the new one may inherit its working
    // directory. Selecting the new tab first would lose that source.
    PaneDescriptor pane = windows_->newPaneDescriptor(kind, window.focusedPane());
    panes_->ensureSession(pane);
    TabModel tab = TabModel::single(std::move(pane));
    const TabID id = tab.id;
    const auto selected = window.selectedIndex();
    // The tab goes right after the selected one: with tab 1 of four selected it lands at index 2.
    // With nothing selected it goes to the end.
    insertTab(std::move(tab), selected ? *selected + 1 : window.tabs().size(), window);
    selectTab(id, window);
    return id;
}

// An index past the end appends: 9 in a list of three becomes 3. The list is changed as a copy and
// handed back whole, so the window takes the change in one step.
void AppModel::insertTab(TabModel tab, std::size_t index, WindowState& window) {
    auto tabs = window.tabs();
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(std::min(index, tabs.size())), std::move(tab));
    window.setTabs(std::move(tabs));
}

// The split is tried on a copy of the tab first. Until both checks have passed the window's layout
// is unchanged and no session has been requested, so a refusal has nothing to undo.
bool AppModel::splitPane(const PaneID& pane, SplitAxis axis, const SessionKind& kind, WindowState& window) {
    const auto index = window.tabIndex(pane);
    if (!index)
        return false;
    PaneDescriptor added = windows_->newPaneDescriptor(kind, pane);
    const PaneID addedID = added.id;
    TabModel trial = window.tabs()[*index];
    if (!trial.split(pane, axis, added, false))
        return false;
    // Compares the layout before and after the split, assuming the widest gap, so a split that
    // passes also fits in focus mode, where the gaps are smaller.
    if (!PaneFloor::leavesRoom(window.tabs()[*index].layout, trial.layout, canvasBounds(window),
                               widestPaneGap, paneHeaderHeight(window))) {
        window.setBanner(
            Banner::make(Banner::Style::info, "This pane is too small to split: a terminal would not fit."));
        return false;
    }
    window.updateTab(*index, [&](TabModel& tab) { tab = std::move(trial); });
    // Requested once the split is certain, so a refused split leaves no session without a pane.
    // The focus moves last, when both the pane and its session are in place.
    panes_->ensureSession(added);
    focus(addedID, window);
    windows_->scheduleAutosave();
    return true;
}

void AppModel::duplicatePane(const PaneID& pane, WindowState& window) {
    const PaneDescriptor* source = windows_->descriptor(pane);
    if (!source)
        return;
    // Copied before the split, which replaces the tab's contents; the descriptor pointer must not
    // be relied on after that. Just the kind is carried over, so a custom title stays with the
    // original pane.
    const SessionKind kind = source->kind;
    splitPane(pane, SplitAxis::horizontal, kind, window);
}

// Both ways of opening leave the new pane focused, and the steps below find it through the
// window's focus. A change to where newTab or splitPane puts the focus would rename the wrong
// pane.
void AppModel::openSSH(const SSHHostProfile& profile, WindowState& window, bool asSplit) {
    // The pane keeps which saved host it is: others may share its address.
    const SessionKind kind = SessionKind::ssh(profile.host, profile.id);
    if (asSplit) {
        // A refused split leaves the focus where it was: that pane keeps its own title.
        const auto focused = window.focusedPane();
        if (!focused || !splitPane(*focused, SplitAxis::horizontal, kind, window))
            return;
    } else {
        newTab(window, kind);
    }
    // A pane that fell back to a local shell keeps the title of one: the profile's name would present
    // it as the host.
    if (const auto focused = window.focusedPane()) {
        if (!panes_->runsFallbackShell(*focused))
            renamePane(*focused, profile.label);
        panes_->readSSHConfigBeforeStart(*focused);
    }
}

// Runs in up to two passes: the first may put a question and return with nothing closed, and the
// answer calls it again with confirmed set. The question is asked just when the setting is on and
// the pane has a busy session.
void AppModel::closePane(const PaneID& pane, WindowState& window, bool confirmed) {
    const auto index = window.tabIndex(pane);
    if (!index)
        return;
    const TerminalSession* paneSession = panes_->session(pane);
    if (!confirmed && state_->settings().confirmCloseRunning && paneSession && paneSession->isBusy()) {
        const std::string name = paneSession->foregroundProcessName().value_or("a process");
        Question question;
        question.title = "Close this pane?";
        question.message = "\u201C" + name + "\u201D is still running. Closing the pane ends it.";
        question.confirmButton = "Close Pane";
        question.window = window.id();
        // Closing again once confirmed finds the pane wherever it is then, or not at all.
        question.onConfirmed = [model = QPointer<AppModel>(this), windowID = window.id(), pane] {
            if (WindowState* current = model ? model->windows().windowWithID(windowID) : nullptr)
                model->closePane(pane, *current, true);
        };
        ask(std::move(question));
        return;
    }
    // The session goes before the pane leaves the layout, while the index found above still points
    // at its tab.
    panes_->discardSession(pane);
    window.updateTab(*index, [&](TabModel& tab) { tab.remove(pane); });
    // A tab does not outlive its last pane. It is removed here, and the focus step below is
    // skipped because this tab has no pane left to focus.
    if (window.tabs()[*index].isEmpty()) {
        windows_->removeTab(*index, window);
        return;
    }
    focusCurrentPane(window);
    windows_->scheduleAutosave();
}

// Asks once for the whole tab, with the number of busy panes, and not once for each pane. The
// confirmed call looks the tab up again, so an index from before the question is never reused.
void AppModel::closeTab(const TabID& tab, WindowState& window, bool confirmed) {
    const auto index = window.tabIndex(tab);
    if (!index)
        return;
    if (!confirmed && state_->settings().confirmCloseRunning) {
        const auto panes = window.tabs()[*index].layout.panes();
        const auto busy = std::count_if(panes.begin(), panes.end(), [this](const PaneID& pane) {
            const TerminalSession* paneSession = panes_->session(pane);
            return paneSession && paneSession->isBusy();
        });
        if (busy > 0) {
            Question question;
            question.title = "Close this tab?";
            question.message =
                std::to_string(busy) + " session(s) are still running. Closing the tab ends them.";
            question.confirmButton = "Close Tab";
            question.window = window.id();
            // Holds ids and a guarded pointer instead of references, since the tab, the window or
            // the model may be gone when the answer comes.
            question.onConfirmed = [model = QPointer<AppModel>(this), windowID = window.id(), tab] {
                if (WindowState* current = model ? model->windows().windowWithID(windowID) : nullptr)
                    model->closeTab(tab, *current, true);
            };
            ask(std::move(question));
            return;
        }
    }
    for (const PaneID& pane : window.tabs()[*index].layout.panes())
        panes_->discardSession(pane);
    // Removed last, because the loop above reads the panes to end from this tab's layout.
    windows_->removeTab(*index, window);
}

// The destination counts positions after the tab has been taken out. Moving A in A B C D to 2
// gives B C A D; a destination of 9 is clamped to 3, the end, and a negative one to 0.
void AppModel::moveTab(const TabID& tab, WindowState& window, std::int64_t destination) {
    const auto index = window.tabIndex(tab);
    if (!index)
        return;
    auto tabs = window.tabs();
    TabModel moved = std::move(tabs[*index]);
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(*index));
    const auto clamped = std::clamp<std::int64_t>(destination, 0, static_cast<std::int64_t>(tabs.size()));
    tabs.insert(tabs.begin() + clamped, std::move(moved));
    window.setTabs(std::move(tabs));
    windows_->scheduleAutosave();
}

void AppModel::selectTab(const TabID& tab, WindowState& window) {
    windows_->selectTab(tab, window);
}

// In C++ the remainder keeps the sign of the dividend, hence the second addition. With five tabs,
// tab 1 selected and an offset of -7, the sum is -6, the remainder -1, and adding 5 gives 4. The
// early return also keeps a count of 0 out of the division.
void AppModel::selectTabByOffset(std::int64_t offset, WindowState& window) {
    const auto selected = window.selectedIndex();
    const auto count = static_cast<std::int64_t>(window.tabs().size());
    if (!selected || count == 0)
        return;
    // Any offset, also one of several turns backwards, lands inside the list.
    const auto target = ((static_cast<std::int64_t>(*selected) + offset) % count + count) % count;
    selectTab(window.tabs()[static_cast<std::size_t>(target)].id, window);
}

} // namespace ravlen
