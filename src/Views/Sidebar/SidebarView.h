#pragma once
// The column at the window's leading edge: every pane of every window with its activity ("Sessions"),
// the workspace presets, the saved workspaces and the attached displays. A click focuses a pane in any
// window (raising that window), opens a preset, a saved workspace or a window on a display; small
// buttons merge another window into this one and delete a saved workspace. It follows the model's
// once-a-second tick and its lists. The whole column is one `WindowedList`: a fleet lists thousands of
// panes, and widgets are made only for the rows in view, handed on as it scrolls; a row kept in view
// across an update (the same pane, window, workspace or display) keeps its widget, so one under the
// pointer stays the same widget. The root view gives it its width; it draws no background of its own.

#include "AppCore/WindowState.h"
#include "Support/Identifiers.h"
#include "Support/Uuid.h"
#include "Views/Kit/ChromeWidget.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Kit/WindowColours.h"
#include "Views/Kit/WindowedList.h"
#include "WindowManager/ScreenDescriptor.h"
#include "WorkspaceKit/WorkspacePreset.h"

#include <QMetaObject>
#include <QUuid>
#include <QWidget>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ravlen {

class AppModel;
class EmptyStateView;
class IconButton;
class SessionRow;
class SidebarRow;

class SidebarView : public QWidget {
    Q_OBJECT

public:
    SidebarView(WindowState& state, AppModel& model, QWidget* parent = nullptr);

    // Updates now instead of on the next turn.
    void syncNow();
    // How many times a session row was given its content since it was made, for tests: a change of a
    // window's tabs gives content to the rows in view of the tabs that changed, not to every row.
    std::size_t sessionRowUpdates() const { return sessionRowUpdates_; }

    // What it shows, for tests. Widgets exist only for the rows in view: the accessors of a row, a button
    // or the placeholder give nullptr (or leave out) one scrolled out of view.
    QStringList sectionTitles() const;
    QStringList windowHeaders() const;
    IconButton* mergeButton(const WindowID& window) const;
    SessionRow* sessionRow(const PaneID& pane) const;
    std::vector<SidebarRow*> presetRows() const;
    SidebarRow* workspaceRow(const Uuid& workspace) const;
    IconButton* deleteButton(const Uuid& workspace) const;
    EmptyStateView* noWorkspaces() const;
    SidebarRow* displayRow(std::uint32_t display) const;
    WindowedList* list() const { return list_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Kind : int {
        headingItem,
        windowItem,
        sessionItem,
        presetItem,
        workspaceItem,
        placeholderItem,
        displayItem
    };
    // What one item of the list stands for.
    struct Entry {
        Kind kind = headingItem;
        // The section's place, the window's number from 0, the tab's place in its window (a session
        // row), or the preset's, saved workspace's or display's place in its list.
        std::size_t index = 0;
        WindowID window; // window headers and session rows
        TabID tab;       // session rows
        PaneID pane;     // session rows
        Uuid workspace;
        std::uint32_t display = 0;
        bool stale = false; // a session row whose tab changed since its content was last worked out
    };
    struct Heights {
        int heading = 0, windowHeader = 0, ownWindowHeader = 0, session = 0, row = 0, workspace = 0;
    };

    void watchWindows();
    // Something besides the windows' tabs changed: every row is given its content again.
    void scheduleEverything();
    void sync();
    void add(Entry entry, int height, int gapAbove, std::uint64_t key);
    void addSessions(bool everything);
    QWidget* make(int kind);
    void applyChrome(ChromeWidget& widget) const;
    // What the widget in view shows, or nullptr.
    const Entry* entryOf(const QWidget* widget) const;
    void fill(QWidget& widget, std::size_t item);
    void fillSession(SessionRow& row, const Entry& entry);
    void fillNoWorkspaces(EmptyStateView& view) const;
    void activatePane(const PaneID& pane);
    void openPreset(WorkspacePreset preset);
    // The widget in view showing an entry of that kind that `matches`, or nullptr.
    template <class Widget, class Matches> Widget* shownWidget(Kind kind, Matches matches) const;

    WindowState& state_;
    AppModel& model_;
    WindowedList* list_ = nullptr;
    EmptyStateView* emptyStateProbe_ = nullptr; // hidden: measures the placeholder's height for a width
    Heights heights_;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    bool everything_ = true;
    std::vector<QMetaObject::Connection> windowConnections_;

    WindowColours palette_;
    ChromeContext chrome_;
    std::vector<Entry> entries_;            // one per item of the list
    std::vector<WindowedList::Item> items_; // the room of the items before, for the next sync
    std::vector<ScreenDescriptor> screens_;
    // What each widget in view shows, and the widgets in view before the sync in progress.
    std::unordered_map<const QWidget*, Entry> shownEntries_;
    std::vector<std::pair<std::size_t, QWidget*>> shownBefore_;
    bool syncing_ = false;
    bool syncingEverything_ = false;
    // What each tab held when the sidebar last looked at it, with its panes in order.
    struct ShownTab {
        WindowID window;
        TabModel tab;
        std::vector<PaneID> panes;
        std::uint64_t sync = 0; // the last sync that saw it
    };
    std::unordered_map<TabID, ShownTab> shownTabs_;
    // Each window's tab edits and tab count at the last sync: its tabs before that count are as they were
    // while its edits stay the same, and need no comparing.
    struct SeenWindow {
        std::uint64_t edits = 0;
        std::size_t tabs = 0;
    };
    std::unordered_map<WindowID, SeenWindow> seenWindows_;
    std::uint64_t syncs_ = 0;
    // The completion each pane's dot last showed: a row handed to a pane whose completion pulsed already
    // shows it without pulsing again.
    std::map<PaneID, QUuid> pulsed_;
    std::size_t sessionRowUpdates_ = 0;
};

} // namespace ravlen
