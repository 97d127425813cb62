#pragma once
// The drop-down quick terminal: one frameless window with the root view of a workspace window (tab
// strip without the window buttons, canvas, status bar, search bar and sheets) for one window state
// that the model keeps out of its windows. It hangs from the top of the display under the pointer,
// stays above other windows on every desktop and out of the taskbar, and goes away on the hot key, the
// toggle action or when the application stops being active. The global hot key is an X11 key grab.

#include "AppCore/QuickTerminal.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace ravlen {

class AppModel;
class WorkspaceWindowController;
struct Rect;
class X11HotKey;

class QuickTerminalController final : public QObject, public QuickTerminal {
    Q_OBJECT

public:
    explicit QuickTerminalController(AppModel& model);
    ~QuickTerminalController() override;

    WindowState* state() const override { return state_.get(); }
    WindowController* window() const override;
    void show() override;
    bool isVisible() const override;
    void hide() override;
    void updateHotKey() override;
    void unregisterHotKey() override;
    void applyAppearance() override;
    void screensChanged() override;
    void tabsDidEmpty() override;
    bool hotKeyAvailable() const override;

    // Whether a hot key is grabbed now.
    bool hasHotKey() const;
    WorkspaceWindowController* controller() const { return controller_.get(); }

private:
    void toggleFromHotKey(std::uint32_t time);
    void build();
    void placeOn(const Rect& visibleFrame);
    void activate();
    void applicationStateChanged(Qt::ApplicationState state);

    AppModel& model_;
    std::unique_ptr<WindowState> state_;
    std::unique_ptr<WorkspaceWindowController> controller_;
    std::unique_ptr<X11HotKey> hotKey_;
    // The X time of the hot key press that is showing the window, for the activation request.
    std::optional<std::uint32_t> pressTime_;
};

} // namespace ravlen
