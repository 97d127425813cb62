#pragma once
// Moves a text colour away from its background until a minimum contrast ratio is met, with the design
// system's WCAG contrast, so "4.5" means the same thing in the chrome and in the terminal.

#include <QColor>
#include <QHash>

namespace ravlen::contrast {

// The colour nearest to `foreground` (mixed towards white or black) whose contrast with `background` reaches
// `minimumRatio`; `foreground` itself when it already does or the ratio is 1 or less. When no mix reaches the
// ratio, the extreme (white or black) with the higher contrast. Alpha is kept.
QRgb adjusted(QRgb foreground, QRgb background, double minimumRatio);

// adjusted() remembered per colour pair: a screen uses few pairs, and the search costs a dozen luminance
// computations. Cleared when the ratio changes.
class AdjustmentCache {
public:
    void setMinimumRatio(double ratio);
    double minimumRatio() const { return minimumRatio_; }
    QRgb adjusted(QRgb foreground, QRgb background);

private:
    double minimumRatio_ = 1.0;
    QHash<quint64, QRgb> cache_;
};

} // namespace ravlen::contrast
