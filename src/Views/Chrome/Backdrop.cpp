/*
 * Works out the window's backdrop from the settings and theme, with material and tint both resting
 * on one isTranslucent answer.
 */
#include "Views/Chrome/Backdrop.h"

namespace ravlen::Backdrop {

bool isTranslucent(const AppSettings& settings, const TerminalTheme& theme) {
    if (settings.backgroundOpacity < 1) {
        return settings.backgroundBlur;
    }
    return settings.chromeMaterial == ChromeMaterial::translucent && !theme.isHighContrast;
}

BackdropLayers layers(const AppSettings& settings, const TerminalTheme& theme) {
    const bool translucent = isTranslucent(settings, theme);
    BackdropLayers result;
    result.material = translucent;
    // An opacity of 0.8 is used as it is, blurred or not; the fixed tint needs full opacity.
    result.tintOpacity =
        translucent && settings.backgroundOpacity >= 1 ? translucentMaterialTint : settings.backgroundOpacity;
    result.glow = settings.ambientGradient && !theme.isHighContrast;
    return result;
}

} // namespace ravlen::Backdrop
