#include "Views/Panes/PaneRing.h"

namespace ravlen {

PaneRingStyle PaneRingStyle::of(const Palette& palette, bool broadcasting, bool emphasised) {
    if (broadcasting) {
        return {toQColor(palette.warningTone()), 2};
    }
    if (emphasised) {
        return {palette.accent(), 1.5};
    }
    return {palette.hairline(), 1};
}

PaneRingStyle PaneRingStyle::between(const PaneRingStyle& from, const PaneRingStyle& to, double progress) {
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    QColor colour;
    colour.setRgbF(static_cast<float>(mix(from.colour.redF(), to.colour.redF())),
                   static_cast<float>(mix(from.colour.greenF(), to.colour.greenF())),
                   static_cast<float>(mix(from.colour.blueF(), to.colour.blueF())),
                   static_cast<float>(mix(from.colour.alphaF(), to.colour.alphaF())));
    return {colour, mix(from.lineWidth, to.lineWidth)};
}

} // namespace ravlen
