#pragma once
// The controller of one workspace window: builds its frameless window around the root view, keeps
// its appearance, title and window buttons in step with the model, and turns the window's moves,
// resizes, activation, full-screen changes and close requests into model calls and window-state
// changes. The model owns it through the window state.

#include "AppCore/WindowController.h"
#include "Views/Window/TitledWindow.h"

#include <QPointer>

#include <memory>

namespace ravlen {

class AppModel;
class RavWindow;
class WindowRootView;
class WindowState;

class WorkspaceWindowController final : public WindowController, public TitledWindow {
public:
    static constexpr double buttonInsetMargin = 10;

    WorkspaceWindowController(WindowState& state, AppModel& model, const Rect& frame);
    ~WorkspaceWindowController() override;

    // The model's window interface.
    void show() override;
    void close() override;
    bool isKey() const override;
    bool isMain() const override;
    Rect frame() const override;
    void setFrame(const Rect& frame, bool animate) override;
    bool isFullScreen() const override;
    void toggleFullScreen() override;
    std::optional<Rect> frameBeforeFullScreen() const override { return frameBeforeFullScreen_; }
    Rect canvasBounds() const override { return canvasBounds_; }
    void whenOnScreen(std::function<void()> call) override;
    void applyAppearance() override;
    void setTrafficLights(bool visible) override;
    QObject* firstResponder() const override;
    bool showsPane(const PaneID& pane) const override;
    void focusPane(const PaneID& pane) override;
    std::optional<PaneID> paneWithKeyboard() const override;
    bool firstResponderEditsText() const override;

    void updateTitle() override;
    // The title bar is ours: its height stays 0 (the strip uses its own metrics) and the buttons'
    // room is their block's width plus 10 points.
    void measureTitleBar();
    // Lets the window close without asking the model, then closes it.
    void closeWithoutPrompt();
    void setCanvasBounds(const Rect& bounds) override { canvasBounds_ = bounds; }

    bool trafficLightsVisible() const { return trafficLightsVisible_; }
    // Whether the window's pixels may be translucent: a compositor ran when it was made.
    bool canBeTranslucent() const { return canBeTranslucent_; }
    bool isOpaque() const;
    RavWindow* window() const { return window_; }
    WindowRootView* rootView() const { return rootView_; }

private:
    // The pane's terminal view when it lies in this window.
    QWidget* paneView(const PaneID& pane) const;
    void windowStateChanged(Qt::WindowStates previous);
    bool windowShouldClose();

    WindowState& state_;
    AppModel& model_;
    QPointer<RavWindow> window_;
    WindowRootView* rootView_ = nullptr;
    Rect canvasBounds_{0, 0, 1000, 700};
    std::optional<Rect> frameBeforeFullScreen_;
    Rect lastNormalFrame_;
    bool trafficLightsVisible_ = true;
    bool canBeTranslucent_ = false;
};

// The factory the application model calls for every window it opens.
WindowControllerFactory workspaceWindowFactory();

} // namespace ravlen
