#pragma once
// The drop-down quick terminal as the application model sees it. Its window state is never among the
// model's windows; it is searched last when looking for the window that holds a pane.

namespace ravlen {

class WindowController;
class WindowState;

class QuickTerminal {
public:
    virtual ~QuickTerminal() = default;

    // None before its first showing and after its tabs ran out.
    virtual WindowState* state() const = 0;
    virtual WindowController* window() const = 0;

    // Creates the window on first use, places it at the top of the display under the pointer and
    // gives it the keyboard.
    virtual void show() = 0;
    // Whether its window is on screen, and taking it off screen (its tabs stay).
    virtual bool isVisible() const { return false; }
    virtual void hide() {}
    // Registers the global hot key again from the settings; no result, no error report.
    virtual void updateHotKey() = 0;
    virtual void unregisterHotKey() = 0;
    virtual void applyAppearance() = 0;
    // Places the window again after a display change when it is visible.
    virtual void screensChanged() = 0;
    // Its last tab went: hides the window and drops it with its state.
    virtual void tabsDidEmpty() = 0;
    // Whether this session can have a global hot key at all (an X11 session can; Wayland cannot).
    virtual bool hotKeyAvailable() const { return false; }
};

} // namespace ravlen
