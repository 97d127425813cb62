#pragma once
// Windows with real pane canvases on a real model: finding the canvas and the pane views, settling the
// coalesced layout, splitting, and waiting for shells.

#include "Views/Panes/DividerHandleView.h"
#include "Views/Panes/PaneCanvasView.h"
#include "Views/Panes/PaneView.h"
#include "Views/Panes/TerminalContainerView.h"
#include "WindowTestSupport.h"
#include "common/SessionTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>

namespace ravlen::testing {

inline PaneCanvasView& canvasOf(WindowState& state) {
    return *qobject_cast<PaneCanvasView*>(WindowFixture::rootOf(state).canvas());
}

// The pane's view on the window's canvas laid out now; null when the window shows no such pane.
inline PaneView* paneViewOf(WindowState& state, const PaneID& pane) {
    auto* canvas = qobject_cast<PaneCanvasView*>(WindowFixture::rootOf(state).canvas());
    if (!canvas)
        return nullptr;
    canvas->syncNow();
    return canvas->paneView(pane);
}

// Runs the coalesced updates, then lays the canvas out now.
inline void settle(WindowState& state) {
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::processEvents();
    }
    WindowFixture::rootOf(state).syncNow();
    canvasOf(state).syncNow();
}

// Splits the pane beside it with a new shell (focused) and returns the new pane.
inline PaneID split(AppModel& model, WindowState& state, const PaneID& pane, SplitAxis axis) {
    const std::vector<PaneID> before = state.allPanes();
    EXPECT_TRUE(model.splitPane(pane, axis, SessionKind::localShell(), state));
    for (const PaneID& candidate : state.allPanes()) {
        if (std::find(before.begin(), before.end(), candidate) == before.end()) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no new pane";
    return pane;
}

inline bool waitRunning(AppModel& model, const PaneID& pane) {
    return waitUntil([&] {
        const TerminalSession* session = model.panes().session(pane);
        return session != nullptr && session->status().isRunning();
    });
}

// A window of one shell tab on a fresh model, laid out; `split` adds shells beside its panes.
struct PaneWindowFixture : WindowFixture {
    PaneWindowFixture() : state(open()), app(*model), first(firstPane(state)) { settle(state); }

    PaneID split(const PaneID& pane, SplitAxis axis) { return testing::split(app, state, pane, axis); }

    WindowState& state;
    AppModel& app;
    const PaneID first;
};

// Mouse events for a widget at a point given in its window's coordinates, so a widget that moves
// between events is still addressed where the pointer is.
inline void sendMouse(QWidget& widget, QEvent::Type type, QPointF windowPoint, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    const QPointF local = windowPoint - QPointF(widget.mapTo(widget.window(), QPoint(0, 0)));
    QMouseEvent event(type, local, windowPoint, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

} // namespace ravlen::testing
