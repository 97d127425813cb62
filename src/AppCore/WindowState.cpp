/*
 * Holds one window's state and announces changes through Qt signals. Most setters hand the field,
 * the new value and a signal to `assign`; tabs, banner and sheet need extra work around the write.
 * Questions about the selection go from the selected id to an index and then to the tab, so an id
 * without a tab gives an empty answer. Pane lookups use an index built on demand, which every
 * change of the tabs must either extend or mark stale before its signal goes out.
 */
#include "AppCore/WindowState.h"

#include <variant>

namespace ravlen {

WindowState::WindowState(WindowID id, std::vector<TabModel> tabs, std::optional<TabID> selectedTab,
                         bool sidebarVisible, QObject* parent)
    : QObject(parent), id_(id), tabs_(std::move(tabs)), sidebarVisible_(sidebarVisible) {
    // A given id is taken without checking that one of the tabs has it; `selectedIndex` is then
    // empty until such a tab exists.
    if (selectedTab)
        selectedTabID_ = selectedTab;
    else if (!tabs_.empty())
        selectedTabID_ = tabs_.front().id;
}

WindowState::~WindowState() = default;

void WindowState::setTabs(std::vector<TabModel> tabs) {
    // Marked before `assign`, because a slot connected to `tabsChanged` may ask for a pane's tab
    // at once and would otherwise get an answer from the old tabs. The edit is counted even when
    // the new tabs equal the old ones.
    paneTabsStale_ = true;
    ++tabEdits_;
    assign(tabs_, std::move(tabs), &WindowState::tabsChanged);
}
void WindowState::appendTabs(std::vector<TabModel> tabs) {
    if (tabs.empty())
        return;
    // Taken before the insertion: with three tabs present and two added, only positions 3 and 4
    // are indexed. `tabEdits_` stays as it is, since the earlier tabs are untouched. A stale index
    // is left alone, as the next pane lookup rebuilds it with the new tabs included.
    const std::size_t first = tabs_.size();
    tabs_.insert(tabs_.end(), std::make_move_iterator(tabs.begin()), std::make_move_iterator(tabs.end()));
    // The tabs before stay where they were: the index grows by the new ones, a fleet's step at a time.
    if (!paneTabsStale_)
        indexPanes(first);
    emit tabsChanged();
}
void WindowState::setSelectedTabID(std::optional<TabID> tab) {
    assign(selectedTabID_, tab, &WindowState::selectedTabIDChanged);
}
void WindowState::setScreenSlot(std::optional<std::int64_t> slot) {
    assign(screenSlot_, slot, &WindowState::screenSlotChanged);
}
void WindowState::setSidebarVisible(bool visible) {
    assign(sidebarVisible_, visible, &WindowState::sidebarVisibleChanged);
}
void WindowState::setInspector(std::optional<InspectorKind> inspector) {
    assign(inspector_, inspector, &WindowState::inspectorChanged);
}
void WindowState::setPaletteVisible(bool visible) {
    assign(paletteVisible_, visible, &WindowState::paletteVisibleChanged);
}
void WindowState::setSearchVisible(bool visible) {
    assign(searchVisible_, visible, &WindowState::searchVisibleChanged);
}
void WindowState::setSearchQuery(std::string query) {
    assign(searchQuery_, std::move(query), &WindowState::searchQueryChanged);
}
void WindowState::setSearchRegex(bool regex) {
    assign(searchRegex_, regex, &WindowState::searchRegexChanged);
}
void WindowState::setSearchCaseSensitive(bool caseSensitive) {
    assign(searchCaseSensitive_, caseSensitive, &WindowState::searchCaseSensitiveChanged);
}
void WindowState::setSearchSummary(std::string summary) {
    assign(searchSummary_, std::move(summary), &WindowState::searchSummaryChanged);
}
void WindowState::setFocusMode(bool on) {
    assign(focusMode_, on, &WindowState::focusModeChanged);
}
void WindowState::setPresentationMode(bool on) {
    assign(presentationMode_, on, &WindowState::presentationModeChanged);
}
void WindowState::setBroadcastTabs(std::set<TabID> tabs) {
    assign(broadcastTabs_, std::move(tabs), &WindowState::broadcastTabsChanged);
}
void WindowState::setBanner(std::optional<Banner> banner) {
    // Equal banners share an id; the stored text still follows the newer one.
    const bool changed = banner_ != banner;
    banner_ = std::move(banner);
    if (changed)
        emit bannerChanged();
}
namespace {

// Points into the sheet it is given, so the result is good only while that optional keeps its
// value; null for no sheet or a sheet of another kind.
CommandConfirmation* commandConfirmation(std::optional<SheetKind>& sheet) {
    if (!sheet)
        return nullptr;
    auto* command = std::get_if<SheetKind::CommandConfirm>(&sheet->value);
    return command ? &command->confirmation : nullptr;
}

} // namespace

void WindowState::setSheet(std::optional<SheetKind> sheet) {
    // The old sheet moves into a local so that `shown` stays valid after `sheet_` is overwritten,
    // up to the cancel call at the end.
    std::optional<SheetKind> previous = std::move(sheet_);
    CommandConfirmation* shown = commandConfirmation(previous);
    CommandConfirmation* next = commandConfirmation(sheet);
    // The same confirmation written again keeps its answered mark; it is not a replacement.
    const bool sameConfirmation = shown && next && shown->id == next->id;
    // Done while `next` still points into the parameter; once the sheet has been moved into
    // `sheet_`, that pointer must not be used.
    if (next)
        *next = CommandConfirmation::answeringOnce(std::move(*next),
                                                   sameConfirmation ? shown->answered : nullptr);
    // Sheets have no equality: every write is shown.
    sheet_ = std::move(sheet);
    emit sheetChanged();
    // A confirmation dropped without an answer is cancelled, so a held command never stays held.
    if (shown && !sameConfirmation && shown->onCancelled)
        shown->onCancelled();
}
void WindowState::setIsQuickTerminal(bool quick) {
    assign(isQuickTerminal_, quick, &WindowState::isQuickTerminalChanged);
}
void WindowState::setIsFullScreen(bool fullScreen) {
    assign(isFullScreen_, fullScreen, &WindowState::isFullScreenChanged);
}
void WindowState::setTitleBarHeight(double height) {
    assign(titleBarHeight_, height, &WindowState::titleBarHeightChanged);
}
void WindowState::setTrafficLightInset(double inset) {
    assign(trafficLightInset_, inset, &WindowState::trafficLightInsetChanged);
}
void WindowState::setChromePeek(bool peek) {
    assign(chromePeek_, peek, &WindowState::chromePeekChanged);
}
void WindowState::setWorkspaceFullScreen(std::optional<WorkspaceFullScreenRestore> restore) {
    assign(workspaceFullScreen_, restore, &WindowState::workspaceFullScreenChanged);
}

// Destroys the controller held before, if there is one, and emits nothing.
void WindowState::setController(std::unique_ptr<WindowController> controller) {
    controller_ = std::move(controller);
}
std::unique_ptr<WindowController> WindowState::takeController() {
    // Leaves `controller_` null, so `controller()` returns null from here on and the caller
    // decides when the window object dies.
    return std::move(controller_);
}

std::optional<std::size_t> WindowState::selectedIndex() const {
    if (!selectedTabID_)
        return std::nullopt;
    return tabIndex(*selectedTabID_);
}

// The pointer leads into `tabs_`: do not keep it across a call that changes the tabs.
const TabModel* WindowState::selectedTab() const {
    const auto index = selectedIndex();
    return index ? &tabs_[*index] : nullptr;
}

std::optional<PaneID> WindowState::focusedPane() const {
    const TabModel* tab = selectedTab();
    return tab ? tab->focusedPane : std::nullopt;
}

bool WindowState::isBroadcasting() const {
    return selectedTabID_ && broadcastTabs_.contains(*selectedTabID_);
}

std::vector<PaneID> WindowState::allPanes() const {
    std::vector<PaneID> panes;
    for (const TabModel& tab : tabs_) {
        const auto tabPanes = tab.layout.panes();
        panes.insert(panes.end(), tabPanes.begin(), tabPanes.end());
    }
    return panes;
}

std::optional<std::size_t> WindowState::tabIndex(const PaneID& pane) const {
    // Several edits in a row cost one rebuild, at the first lookup after them. The index is
    // mutable so that this const method can fill it.
    if (paneTabsStale_) {
        paneTabs_.clear();
        indexPanes(0);
        paneTabsStale_ = false;
    }
    const auto found = paneTabs_.find(pane);
    return found == paneTabs_.end() ? std::nullopt : std::optional(found->second);
}

void WindowState::indexPanes(std::size_t firstTab) const {
    // The first tab holding a pane answers for it, as a walk from the first tab would.
    for (std::size_t index = firstTab; index < tabs_.size(); ++index) {
        // `emplace` leaves an existing entry alone, so a pane held by tabs 1 and 3 stays with 1,
        // also when tab 3 is appended later.
        for (const PaneID& held : tabs_[index].layout.panes())
            paneTabs_.emplace(held, index);
    }
}

std::optional<std::size_t> WindowState::tabIndex(const TabID& tab) const {
    for (std::size_t index = 0; index < tabs_.size(); ++index) {
        if (tabs_[index].id == tab)
            return index;
    }
    return std::nullopt;
}

// Only focus mode can hide the bar, and peeking brings it back. In focus mode without a peek, one
// tab hides it, two tabs show it, and two tabs in presentation mode hide it again. Presentation
// mode alone hides nothing.
bool WindowState::showsTitleBar() const {
    if (!focusMode_ || chromePeek_)
        return true;
    return tabs_.size() >= 2 && !presentationMode_;
}

void WindowState::updateTab(std::size_t index, const std::function<void(TabModel&)>& change) {
    if (index >= tabs_.size())
        return;
    // The one tab is copied and compared, not the window's others.
    TabModel tab = tabs_[index];
    // The callback works on a copy, so a change that leaves the tab equal costs no signal, no
    // index rebuild and no counted edit.
    change(tab);
    if (tab == tabs_[index])
        return;
    tabs_[index] = std::move(tab);
    paneTabsStale_ = true;
    ++tabEdits_;
    emit tabsChanged();
}

} // namespace ravlen
