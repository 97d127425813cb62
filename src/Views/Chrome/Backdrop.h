#pragma once
// What the window's backdrop is made of for a set of settings and a theme: the window material, the
// tinted chrome colour at an opacity, and the accent glow.

#include "DesignSystem/TerminalTheme.h"
#include "SettingsModel/AppSettings.h"

namespace ravlen {

struct BackdropLayers {
    bool material = false; // the window material behind a translucent window
    double tintOpacity = 1;
    bool glow = false;
    bool operator==(const BackdropLayers&) const = default;
};

namespace Backdrop {

inline constexpr double tintAmount = 0.07;
inline constexpr double translucentMaterialTint = 0.74;

// Below full opacity the window is translucent exactly when blur is on; at full opacity when the
// translucent chrome material is chosen and the theme is not high-contrast.
bool isTranslucent(const AppSettings& settings, const TerminalTheme& theme);
BackdropLayers layers(const AppSettings& settings, const TerminalTheme& theme);

} // namespace Backdrop

} // namespace ravlen
