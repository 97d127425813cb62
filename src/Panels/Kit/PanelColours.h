#pragma once
// The colours an inspector panel last painted itself with. Each sync asks for the current panel
// palette; only when it differs from the one shown do the panel's background, text and header change,
// and the panel learns that its other widgets need the new colours too.

#include "Views/Kit/WindowColours.h"

class QWidget;

namespace ravlen {

class AppState;
class PanelHeader;

class PanelColours {
public:
    // Returns whether the palette changed (always so the first time) and was applied to `panel`
    // and `header`.
    bool apply(QWidget& panel, PanelHeader& header, const AppState& state);

    const WindowColours& palette() const { return palette_; }

private:
    WindowColours palette_;
    bool applied_ = false;
};

} // namespace ravlen
