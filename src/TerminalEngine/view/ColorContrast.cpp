#include "TerminalEngine/view/ColorContrast.h"

#include "DesignSystem/RGBColor.h"

namespace ravlen::contrast {
namespace {

RGBColor rgb(QRgb colour) {
    return {std::uint8_t(qRed(colour)), std::uint8_t(qGreen(colour)), std::uint8_t(qBlue(colour))};
}

} // namespace

QRgb adjusted(QRgb foreground, QRgb background, double minimumRatio) {
    const RGBColor text = rgb(foreground);
    const RGBColor behind = rgb(background);
    if (minimumRatio <= 1.0 || text.contrastRatio(behind) >= minimumRatio)
        return foreground;
    const bool lighterFirst = text.relativeLuminance() >= behind.relativeLuminance();
    const RGBColor preferred = lighterFirst ? RGBColor::white : RGBColor::black;
    const RGBColor other = lighterFirst ? RGBColor::black : RGBColor::white;
    RGBColor target = preferred;
    if (preferred.contrastRatio(behind) < minimumRatio) {
        target = other.contrastRatio(behind) > preferred.contrastRatio(behind) ? other : preferred;
        if (target.contrastRatio(behind) < minimumRatio)
            return qRgba(target.red, target.green, target.blue, qAlpha(foreground));
    }
    // Along the mix towards the target the ratio is first below the goal and, once reached, stays reached
    // (it may dip while passing the background's luminance), so bisecting on "reached" finds the least
    // change.
    double low = 0.0;
    double high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        if (text.mixed(target, middle).contrastRatio(behind) >= minimumRatio)
            high = middle;
        else
            low = middle;
    }
    const RGBColor result = text.mixed(target, high);
    return qRgba(result.red, result.green, result.blue, qAlpha(foreground));
}

void AdjustmentCache::setMinimumRatio(double ratio) {
    if (ratio == minimumRatio_)
        return;
    minimumRatio_ = ratio;
    cache_.clear();
}

QRgb AdjustmentCache::adjusted(QRgb foreground, QRgb background) {
    if (minimumRatio_ <= 1.0)
        return foreground;
    const quint64 key = (quint64(foreground) << 32) | background;
    if (const auto found = cache_.constFind(key); found != cache_.constEnd())
        return *found;
    const QRgb result = contrast::adjusted(foreground, background, minimumRatio_);
    // A stream of ever-new truecolour pairs must not grow this without bound.
    if (cache_.size() > 4096)
        cache_.clear();
    cache_.insert(key, result);
    return result;
}

} // namespace ravlen::contrast
