/*
 * Turns stored cell colours into RGB; only indexed ones depend on the palette's themed entries,
 * and only below 16.
 */
#include "TerminalEngine/Color.h"

namespace ravlen::vt {

Rgb Palette::indexed(std::uint8_t index) const {
    if (index < 16)
        return ansi[index];
    if (index < 232) {
        static constexpr std::uint8_t levels[6] = {0, 95, 135, 175, 215, 255};
        // Base-six digits pick the levels: index 110 gives 94, digits 2, 3, 4, hence 135, 175,
        // 215.
        const int cube = index - 16;
        return {levels[cube / 36], levels[(cube / 6) % 6], levels[cube % 6]};
    }
    const auto grey = std::uint8_t(8 + (index - 232) * 10);
    return {grey, grey, grey};
}

Rgb Palette::resolve(Color color, Rgb fallback) const {
    switch (color.kind()) {
    case Color::Kind::indexed:
        return indexed(color.index());
    case Color::Kind::rgb:
        return color.rgbValue();
    default:
        return fallback;
    }
}

} // namespace ravlen::vt
