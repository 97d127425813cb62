#pragma once
// The ring around a pane's card: yellow on every pane of a broadcasting tab, the accent on the focused
// pane of a tab of several, a faint line otherwise.

#include "Views/Kit/WindowColours.h"

#include <QColor>

namespace ravlen {

struct PaneRingStyle {
    QColor colour;
    double lineWidth = 1;
    bool operator==(const PaneRingStyle&) const = default;

    // `palette` carries the theme and the pane's own accent.
    static PaneRingStyle of(const WindowColours& palette, bool broadcasting, bool emphasised);
    // The style part of the way from `from` to `to` (0 to 1).
    static PaneRingStyle between(const PaneRingStyle& from, const PaneRingStyle& to, double progress);
};

} // namespace ravlen
