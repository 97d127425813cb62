#pragma once
// The user's toolbar: one button per action of the stored toolbar list, in stored order, tinted with
// the accent while the action's toggle is on. Buttons are kept per action and only shown, hidden,
// moved and updated.

#include "AppCore/AppAction.h"
#include "Views/Kit/ChromeWidget.h"

#include <map>
#include <vector>

namespace ravlen {

class ActionDoor;
class AppState;
class IconButton;
class Scheduler;
class WindowState;

class ToolbarRow : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 2;

    // Reads the toolbar list and the chords from `app`; a button carries out its action in `state`'s
    // window through `door`.
    ToolbarRow(WindowState& state, const AppState& app, Scheduler& scheduler, ActionDoor& door,
               QWidget* parent = nullptr);

    // `animate`: buttons that come and go fade and scale.
    void sync(bool animate);
    // The shown buttons, in order.
    std::vector<IconButton*> buttons() const { return shown_; }
    IconButton* button(AppAction action) const;

    QSize sizeHint() const override;

private:
    IconButton* makeButton(AppAction action);

    WindowState& state_;
    const AppState& app_;
    Scheduler& scheduler_;
    ActionDoor& door_;
    std::map<AppAction, IconButton*> buttons_;
    std::vector<IconButton*> shown_;
};

} // namespace ravlen
