/*
 * Chooses the ring's colour and width from a pane's state, and mixes two such styles for the steps
 * of a transition.
 */
#include "Views/Panes/PaneRing.h"

namespace ravlen {

PaneRingStyle PaneRingStyle::of(const WindowColours& palette, bool broadcasting, bool emphasised) {
    // Tested first, so a focused pane of a broadcasting tab gets the warning ring, not the accent.
    if (broadcasting) {
        return {toQColor(palette.warningTone()), 2};
    }
    if (emphasised) {
        return {palette.accent(), 1.5};
    }
    return {palette.hairline(), 1};
}

PaneRingStyle PaneRingStyle::between(const PaneRingStyle& from, const PaneRingStyle& to, double progress) {
    // Half way from width 1 to 2 gives 1.5.
    return {blend(from.colour, to.colour, progress),
            from.lineWidth + (to.lineWidth - from.lineWidth) * progress};
}

} // namespace ravlen
