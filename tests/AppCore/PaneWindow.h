#pragma once
// A pane's terminal view alone in a plain top-level window, for the tests that drive it on a real X
// server as a user would.

#include "AppCore/AppModel.h"
#include "Views/Panes/RavTerminalView.h"
#include "common/WaitUntil.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace ravlen::testing {

struct PaneWindow {
    PaneWindow(AppModel& model, const PaneID& pane)
        : view(&RavTerminalView::of(*model.panes().session(pane))) {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        host.resize(700, 400);
        host.show();
    }
    // Shown, and with the keyboard in the view.
    bool ready() {
        if (!QTest::qWaitForWindowExposed(&host))
            return false;
        host.activateWindow();
        view->setFocus();
        return QTest::qWaitForWindowActive(&host) && test::waitUntil([&] { return view->hasFocus(); });
    }

    QWidget host;
    RavTerminalView* view;
};

} // namespace ravlen::testing
