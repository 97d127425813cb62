#pragma once
// The terminal view of a test's session, made and attached as a pane's container does, at the size a
// session's view had before any container laid it out, and shown.

#include "TerminalCore/TerminalSession.h"
#include "Views/Panes/RavTerminalView.h"

namespace ravlen::testing {

inline RavTerminalView& shownView(TerminalSession& session) {
    RavTerminalView& view = RavTerminalView::of(session);
    if (!view.isVisible()) {
        view.resize(800, 480);
        view.show();
    }
    return view;
}

} // namespace ravlen::testing
