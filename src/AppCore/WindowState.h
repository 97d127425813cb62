#pragma once
// The observable state of one window: its tabs and selection, the panels and bars it shows, the
// search bar's query, the focus and presentation modes, the broadcasting tabs, its one banner and one
// sheet, a few facts about the platform window and the controller that shows it. Every field but `id`
// and `controller` has a change signal, emitted only when a write changes the value (`sheet` on every
// write; a banner compares by its id alone).

#include "AppCore/SheetKind.h"
#include "AppCore/WindowController.h"
#include "AppCore/WindowRecords.h"
#include "Support/Identifiers.h"
#include "TerminalCore/ObservedFields.h"
#include "WorkspaceKit/TabModel.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ravlen {

class WindowState final : public QObject, public ObservedFields<WindowState> {
    Q_OBJECT

public:
    // The selection defaults to the first tab; with no tabs it stays empty.
    WindowState(WindowID id, std::vector<TabModel> tabs, std::optional<TabID> selectedTab,
                bool sidebarVisible, QObject* parent = nullptr);
    ~WindowState() override;

    const WindowID& id() const { return id_; }

    const std::vector<TabModel>& tabs() const { return tabs_; }
    void setTabs(std::vector<TabModel> tabs);
    // Adds tabs after the last one without copying or comparing those already there; a fleet adds its
    // tabs a few at a time to a window that may hold thousands.
    void appendTabs(std::vector<TabModel> tabs);
    // Counts the changes of the tabs other than appends. While it stays the same, the tabs a view last saw
    // are still the first ones, as they were, and only tabs after them are new.
    std::uint64_t tabEdits() const { return tabEdits_; }
    const std::optional<TabID>& selectedTabID() const { return selectedTabID_; }
    void setSelectedTabID(std::optional<TabID> tab);
    const std::optional<std::int64_t>& screenSlot() const { return screenSlot_; }
    void setScreenSlot(std::optional<std::int64_t> slot);
    bool sidebarVisible() const { return sidebarVisible_; }
    void setSidebarVisible(bool visible);
    const std::optional<InspectorKind>& inspector() const { return inspector_; }
    void setInspector(std::optional<InspectorKind> inspector);
    bool paletteVisible() const { return paletteVisible_; }
    void setPaletteVisible(bool visible);
    bool searchVisible() const { return searchVisible_; }
    void setSearchVisible(bool visible);
    const std::string& searchQuery() const { return searchQuery_; }
    void setSearchQuery(std::string query);
    bool searchRegex() const { return searchRegex_; }
    void setSearchRegex(bool regex);
    bool searchCaseSensitive() const { return searchCaseSensitive_; }
    void setSearchCaseSensitive(bool caseSensitive);
    const std::string& searchSummary() const { return searchSummary_; }
    void setSearchSummary(std::string summary);
    bool focusMode() const { return focusMode_; }
    void setFocusMode(bool on);
    bool presentationMode() const { return presentationMode_; }
    void setPresentationMode(bool on);
    const std::set<TabID>& broadcastTabs() const { return broadcastTabs_; }
    void setBroadcastTabs(std::set<TabID> tabs);
    const std::optional<Banner>& banner() const { return banner_; }
    void setBanner(std::optional<Banner> banner);
    const std::optional<SheetKind>& sheet() const { return sheet_; }
    void setSheet(std::optional<SheetKind> sheet);
    bool isQuickTerminal() const { return isQuickTerminal_; }
    void setIsQuickTerminal(bool quick);
    bool isFullScreen() const { return isFullScreen_; }
    void setIsFullScreen(bool fullScreen);
    double titleBarHeight() const { return titleBarHeight_; }
    void setTitleBarHeight(double height);
    double trafficLightInset() const { return trafficLightInset_; }
    void setTrafficLightInset(double inset);
    bool chromePeek() const { return chromePeek_; }
    void setChromePeek(bool peek);
    const std::optional<WorkspaceFullScreenRestore>& workspaceFullScreen() const {
        return workspaceFullScreen_;
    }
    void setWorkspaceFullScreen(std::optional<WorkspaceFullScreenRestore> restore);

    // Owned; set by whoever creates the controller, taken back by the model when the window goes.
    WindowController* controller() const { return controller_.get(); }
    void setController(std::unique_ptr<WindowController> controller);
    std::unique_ptr<WindowController> takeController();

    // Derived values.
    std::optional<std::size_t> selectedIndex() const;
    const TabModel* selectedTab() const;
    std::optional<PaneID> focusedPane() const;
    bool isBroadcasting() const;
    // Every tab's panes, tabs in order, each layout depth first.
    std::vector<PaneID> allPanes() const;
    std::optional<std::size_t> tabIndex(const PaneID& pane) const;
    std::optional<std::size_t> tabIndex(const TabID& tab) const;
    bool showsTitleBar() const;

    // Changes one tab in place (through WorkspaceKit's operations); nothing when the index is out of range.
    void updateTab(std::size_t index, const std::function<void(TabModel&)>& change);

signals:
    void tabsChanged();
    void selectedTabIDChanged();
    void screenSlotChanged();
    void sidebarVisibleChanged();
    void inspectorChanged();
    void paletteVisibleChanged();
    void searchVisibleChanged();
    void searchQueryChanged();
    void searchRegexChanged();
    void searchCaseSensitiveChanged();
    void searchSummaryChanged();
    void focusModeChanged();
    void presentationModeChanged();
    void broadcastTabsChanged();
    void bannerChanged();
    void sheetChanged();
    void isQuickTerminalChanged();
    void isFullScreenChanged();
    void titleBarHeightChanged();
    void trafficLightInsetChanged();
    void chromePeekChanged();
    void workspaceFullScreenChanged();

private:
    const WindowID id_;
    std::vector<TabModel> tabs_;
    // The tab of each pane, made again at the first question after the tabs change: a fleet window holds
    // thousands of panes, and every view asks for its panes' tabs.
    mutable std::unordered_map<PaneID, std::size_t> paneTabs_;
    mutable bool paneTabsStale_ = true;
    std::uint64_t tabEdits_ = 0;
    // Adds the panes of the tabs from `firstTab` on to the index.
    void indexPanes(std::size_t firstTab) const;
    std::optional<TabID> selectedTabID_;
    std::optional<std::int64_t> screenSlot_;
    bool sidebarVisible_ = false;
    std::optional<InspectorKind> inspector_;
    bool paletteVisible_ = false;
    bool searchVisible_ = false;
    std::string searchQuery_;
    bool searchRegex_ = false;
    bool searchCaseSensitive_ = false;
    std::string searchSummary_;
    bool focusMode_ = false;
    bool presentationMode_ = false;
    std::set<TabID> broadcastTabs_;
    std::optional<Banner> banner_;
    std::optional<SheetKind> sheet_;
    bool isQuickTerminal_ = false;
    bool isFullScreen_ = false;
    double titleBarHeight_ = 0;
    double trafficLightInset_ = 76;
    bool chromePeek_ = false;
    std::optional<WorkspaceFullScreenRestore> workspaceFullScreen_;
    std::unique_ptr<WindowController> controller_;
};

} // namespace ravlen
