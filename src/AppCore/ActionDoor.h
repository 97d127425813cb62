#pragma once
// The one way a window's menus, toolbar and buttons carry out an action: each names the window it
// belongs to, so nothing guesses which window was meant. The application model is the door; a view
// that only acts holds this face of it rather than the whole model.

#include "AppCore/AppAction.h"

namespace ravlen {

class WindowState;

class ActionDoor {
public:
    // Carries out `action` in `window`; none for the application's own actions, or to mean the
    // active window.
    virtual void perform(AppAction action, WindowState* window) = 0;

protected:
    ~ActionDoor() = default;
};

} // namespace ravlen
