#pragma once
// The actions of one window: a QAction per catalogue action, with the chord in force as its
// window-level shortcut, and the standard commands (quit, minimise all, copy, paste, select all, minimise,
// maximise, full screen). The menus behind the window's menu button are built from them when they open.
// Enabling and ticks are set from the model before every showing and after every change they read,
// so a disabled shortcut does nothing. Shortcuts belong to the window: none acts from another one.

#include "AppCore/AppAction.h"
#include "Views/Kit/CoalescedCall.h"
#include "Views/Menus/MenuCommands.h"
#include "WorkspaceKit/WorkspacePreset.h"

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <map>
#include <optional>
#include <vector>

class QAction;
class QKeyEvent;
class QMenu;
class QWidget;

namespace ravlen {

class AppModel;
class WindowController;
class WindowState;

class WindowActions final : public QObject {
    Q_OBJECT

public:
    // `model` may be null (a test host): the items then show their default chords, all disabled.
    WindowActions(QWidget& window, WindowState* state, AppModel* model, MenuCommands commands);

    QAction* action(AppAction action) const;
    // Chords again from the settings; where two actions share one, the first in catalogue order
    // keeps it.
    void refreshShortcuts();
    void validate();
    // The application's menus, each a submenu, in a new menu the caller owns.
    QMenu* makeMainMenu(QWidget* parent = nullptr);
    // Whether the key press is one of this window's shortcuts.
    bool isReservedChord(const QKeyEvent& event) const;
    // The actions of a top-level window; none when it has none.
    static const WindowActions* of(const QWidget* window);

    // The entries of a display menu: name, " — ", width "×" height, and " (main)".
    static QString displayTitle(const std::string& name, double width, double height, bool isMain);

protected:
    // A key press no widget of the window took runs the action whose shortcut it is: the platform's
    // shortcut matching missed it (shifted punctuation such as Ctrl++ arrives as Ctrl+Shift++, which not
    // every platform also offers without Shift).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The action or standard command whose shortcut the key press is, with or without the Shift
    // that typed its punctuation.
    QAction* actionForChord(const QKeyEvent& event) const;
    // A standard command; its chord, when it has one, is its shortcut and shows beside its title.
    QAction* addStandard(const QString& title, const std::optional<KeyChord>& chord,
                         std::function<void()> run);
    static void showChord(QAction& item, const std::optional<KeyChord>& chord);
    QMenu* makeDisplayMenu(const QString& title, const std::function<void(std::uint32_t)>& choose,
                           QWidget* parent);
    QMenu* makePresetMenu(QWidget* parent);
    // The fleet asks the active window for its hosts; every other preset opens at once.
    void openPreset(WorkspacePreset preset);

    QWidget& window_;
    QPointer<WindowState> state_;
    QPointer<AppModel> model_;
    MenuCommands commands_;
    std::map<AppAction, QAction*> actions_;
    std::vector<QAction*> standard_;
    QAction* minimiseAll_ = nullptr;
    QAction* quit_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* selectAll_ = nullptr;
    QAction* minimise_ = nullptr;
    QAction* maximise_ = nullptr;
    QAction* fullScreen_ = nullptr;
    QAction* raiseAll_ = nullptr;
    QAction* about_ = nullptr;
    CoalescedCall validation_{*this, [this] { validate(); }};
};

} // namespace ravlen
