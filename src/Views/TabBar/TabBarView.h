#pragma once
// The title-bar strip of a window: the sidebar button, the scrolling row of tabs with the new-tab
// button (kept in reach while the tabs overflow), the private badge and the user's toolbar, leaving
// room at the right for the window's menu and window buttons. Its empty background is the window's
// drag area, so the strip moves and maximises the window like a title bar; a right click outside the
// tabs opens the toolbar menu. A tab dropped on the strip before the first tab or after the last moves
// there, as a drop on that tab does; a pane is refused there as on the tabs. Every piece is made once and
// updated in place on coalesced change signals.

#include "Views/Kit/CoalescedCall.h"
#include "Views/TabBar/TabBarLayout.h"
#include "Views/TabBar/TabRow.h"
#include "Views/Window/WindowDragArea.h"

class QMenu;
class QVariantAnimation;

namespace ravlen {

class ActionDoor;
class AppState;
class CapsuleLabel;
class IconButton;
class PanePresentation;
class PaneSessions;
class Scheduler;
class TabItemView;
class TabRow;
class TabScrollArea;
class ToolbarRow;
class WindowState;

class TabBarView : public WindowDragArea {
    Q_OBJECT

public:
    // Reads the settings from `app`, the sessions' changes from `panes` and the colours from `shown`; the
    // buttons carry out their actions in `state`'s window through `door`; `makeItem` makes the tabs.
    TabBarView(WindowState& state, AppState& app, const PaneSessions& panes, Scheduler& scheduler,
               const PanePresentation& shown, ActionDoor& door, TabRow::ItemMaker makeItem,
               QWidget* parent = nullptr);

    // Syncs now instead of on the next turn, and ends every slide and scroll.
    void syncNow();

    IconButton* sidebarButton() const { return sidebar_; }
    TabScrollArea* scrollArea() const { return scroll_; }
    TabRow* tabRow() const { return row_; }
    CapsuleLabel* privateBadge() const { return privateBadge_; }
    ToolbarRow* toolbar() const { return toolbar_; }
    const TabBarLayout::Result& layoutResult() const { return layout_; }
    // The room kept free at the right edge for the menu and window buttons.
    int buttonRoom() const;

    // The toolbar menu, for the caller to show and own.
    QMenu* makeCustomizationMenu(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void connectSignals();
    void scheduleSync();
    void sync(bool animate);
    void layoutPieces();
    void placeNewTabButton();
    void scrollToSelected(bool animate);
    // The tab a drop at `point` stands for: the first tab before the tabs, the last one after them;
    // none between two tabs or without tabs.
    TabItemView* tabForGapAt(QPoint point) const;

    WindowState& state_;
    AppState& app_;
    const PaneSessions& panes_;
    const PanePresentation& shown_;
    ActionDoor& door_;
    IconButton* sidebar_ = nullptr;
    TabScrollArea* scroll_ = nullptr;
    TabRow* row_ = nullptr;
    CapsuleLabel* privateBadge_ = nullptr;
    ToolbarRow* toolbar_ = nullptr;
    QVariantAnimation* scrollAnimation_ = nullptr;
    TabBarLayout::Result layout_;
    bool selectionChanged_ = false;
    // Something besides the tabs changed since the last sync: every tab's item is synced again.
    bool everything_ = true;
    CoalescedCall syncCall_{*this, [this] { sync(true); }};
};

} // namespace ravlen
