#pragma once
// What the application model needs of a workspace window on screen. The views implement it; the
// model makes one per window through the factory its environment carries, so the model itself makes
// no widget and its tests need no window. Rectangles are in the global display space (bottom-left
// origin, y upward).

#include "Support/Identifiers.h"
#include "WorkspaceKit/Geometry.h"

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace ravlen {

class AppModel;
class WindowState;

class WindowController {
public:
    virtual ~WindowController() = default;

    // Shows the window, makes it the active window and raises it.
    virtual void show() = 0;
    // Closes the platform window; the model sets `closingWithoutPrompt` first.
    virtual void close() = 0;
    // The window receives keys (active); the main window (the last active workspace window).
    virtual bool isKey() const = 0;
    virtual bool isMain() const = 0;

    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame, bool animate) = 0;
    // The platform's full-screen state, and a switch into or out of it.
    virtual bool isFullScreen() const = 0;
    virtual void toggleFullScreen() = 0;
    // The frame recorded when the window entered full screen.
    virtual std::optional<Rect> frameBeforeFullScreen() const = 0;
    // The pane canvas as last laid out; 0, 0, 1000 x 700 before the first layout.
    virtual Rect canvasBounds() const = 0;
    // Written by the pane canvas whenever the rectangle it lays panes out in changes.
    virtual void setCanvasBounds(const Rect&) {}

    // Calls `call` once the window is first drawn on screen; at once when it has been, or when there is
    // no window to draw.
    virtual void whenOnScreen(std::function<void()> call) { call(); }

    // Re-applies appearance, background, opacity from the model's settings and theme.
    virtual void applyAppearance() = 0;
    // Fades the window buttons in or out (at once with reduced motion).
    virtual void setTrafficLights(bool visible) = 0;

    // The keyboard: the object that has it, whether the pane's terminal lies in this window, giving the
    // pane's terminal the keyboard, the pane whose terminal has it (none when something else has it),
    // and whether the one that has it edits text (a search field, a sheet's field).
    virtual QObject* firstResponder() const = 0;
    virtual bool showsPane(const PaneID& pane) const = 0;
    virtual void focusPane(const PaneID& pane) = 0;
    virtual std::optional<PaneID> paneWithKeyboard() const = 0;
    virtual bool firstResponderEditsText() const = 0;

    // While false, the window's own close request asks the model (`closeWindow`, unconfirmed) and
    // refuses; once set, the window closes.
    bool closingWithoutPrompt() const { return closingWithoutPrompt_; }
    void setClosingWithoutPrompt(bool value) { closingWithoutPrompt_ = value; }

private:
    bool closingWithoutPrompt_ = false;
};

// Builds the window of a window state at a frame; does not show it.
using WindowControllerFactory =
    std::function<std::unique_ptr<WindowController>(WindowState& state, AppModel& model, const Rect& frame)>;

} // namespace ravlen
