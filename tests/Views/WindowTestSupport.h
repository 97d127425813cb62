#pragma once
// A model whose windows are the real workspace windows, on the offscreen platform.

#include "Views/Root/WindowRootView.h"
#include "Views/Window/RavWindow.h"
#include "Views/Workspace/WorkspaceWindowController.h"
#include "common/AppTestSupport.h"

#include <QCoreApplication>

namespace ravlen::testing {

struct WindowFixture : ModelFixture {
    WindowFixture() {
        environment.windowFactory = workspaceWindowFactory();
        screens = {ScreenDescriptor(1, "offscreen", Rect{0, 0, 1600, 1000}, 1, true)};
    }

    // Opens one window of one shell tab (or of `tabs`) and lays it out.
    WindowState& open(std::optional<std::vector<TabModel>> tabs = std::nullopt) {
        if (!model) {
            makeModel();
        }
        WindowState* state = model->windows().openWindow(std::move(tabs));
        QCoreApplication::processEvents();
        return *state;
    }

    static WorkspaceWindowController& controllerOf(WindowState& state) {
        return dynamic_cast<WorkspaceWindowController&>(*state.controller());
    }
    static RavWindow& windowOf(WindowState& state) { return *controllerOf(state).window(); }
    static WindowRootView& rootOf(WindowState& state) { return *controllerOf(state).rootView(); }
};

} // namespace ravlen::testing
