#pragma once
// The column at the window's leading edge: every pane of every window with its activity ("Sessions"),
// the workspace presets, the saved workspaces and the attached displays. A click focuses a pane in any
// window (raising that window), opens a preset, a saved workspace or a window on a display; small
// buttons merge another window into this one and delete a saved workspace. It follows the model's
// once-a-second tick and its lists, updating its rows in place, keyed by pane, workspace and display.
// The root view gives it its width; it draws no background of its own.

#include "AppCore/WindowState.h"
#include "Support/Identifiers.h"
#include "Support/Uuid.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Kit/WindowColours.h"
#include "WorkspaceKit/WorkspacePreset.h"

#include <QMetaObject>
#include <QScrollArea>

#include <cstdint>
#include <map>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ravlen {

class AppModel;
class EmptyStateView;
class IconButton;
class SessionRow;
class SidebarRow;

class SidebarView : public QScrollArea {
    Q_OBJECT

public:
    SidebarView(WindowState& state, AppModel& model, QWidget* parent = nullptr);

    // Updates now instead of on the next turn.
    void syncNow();
    // How many session rows were given their content since it was made, for tests: a change of a
    // window's tabs gives content to the rows of the tabs that changed, not to every row.
    std::size_t sessionRowUpdates() const { return sessionRowUpdates_; }

    // What it shows, for tests.
    QStringList sectionTitles() const;
    QStringList windowHeaders() const;
    IconButton* mergeButton(const WindowID& window) const;
    SessionRow* sessionRow(const PaneID& pane) const;
    std::vector<SidebarRow*> presetRows() const { return presetRows_; }
    SidebarRow* workspaceRow(const Uuid& workspace) const;
    IconButton* deleteButton(const Uuid& workspace) const;
    EmptyStateView* noWorkspaces() const { return noWorkspaces_; }
    SidebarRow* displayRow(std::uint32_t display) const;

private:
    class WindowGroup;

    QVBoxLayout* addSection(QVBoxLayout& column, const QString& title);
    void buildPresets(QVBoxLayout& section);
    void watchWindows();
    // Something besides the windows' tabs changed: every row is given its content again.
    void scheduleEverything();
    void sync();
    void syncSessions(const WindowColours& palette, bool everything);
    void syncWindowGroup(WindowGroup& group, const WindowState& window, std::size_t number,
                         const WindowColours& palette, bool everything);
    void syncWorkspaces();
    void syncDisplays();
    WindowGroup* makeWindowGroup(const WindowID& window);
    SessionRow* makeSessionRow(const PaneID& pane);
    QWidget* makeWorkspaceEntry(const Uuid& workspace);
    SidebarRow* makeDisplayRow(std::uint32_t display);
    void activatePane(const PaneID& pane);
    void openPreset(WorkspacePreset preset);

    WindowState& state_;
    AppModel& model_;
    CoalescedCall syncCall_{*this, [this] { sync(); }};
    bool everything_ = true;
    std::vector<QWidget*> made_; // rows and groups made since the last sync
    std::size_t sessionRowUpdates_ = 0;
    std::vector<QMetaObject::Connection> windowConnections_;

    std::vector<QLabel*> sectionHeaders_;
    QVBoxLayout* sessions_ = nullptr;
    std::map<WindowID, WindowGroup*> groups_;
    std::vector<SidebarRow*> presetRows_;
    QVBoxLayout* workspaces_ = nullptr;
    EmptyStateView* noWorkspaces_ = nullptr;
    std::map<Uuid, QWidget*> workspaceEntries_;
    std::map<Uuid, SidebarRow*> workspaceRows_;
    std::map<Uuid, IconButton*> deleteButtons_;
    QVBoxLayout* displays_ = nullptr;
    std::map<std::uint32_t, SidebarRow*> displayRows_;
};

} // namespace ravlen
