// The display a new window opens on.

#include "AppCore/AppWindows.h"

#include "AppCore/AppState.h"
#include "WindowManager/PlacementEngine.h"

namespace ravlen {

// Picks the display for a new window from the user's setting. The list of displays is read once,
// and each choice that finds nothing ends at the same fallback from PlacementEngine. The active
// choice looks for the window with the keyboard, the pointer choice for the display under the
// pointer.
std::optional<ScreenDescriptor> AppWindows::preferredScreen() const {
    const auto screens = currentScreens();
    const auto fallback = PlacementEngine::fallbackScreen(screens);
    switch (state_.settings().newWindowScreen) {
    case NewWindowScreen::active:
        for (const WindowState* window : windows_) {
            const WindowController* controller = window->controller();
            if (!controller || !controller->isKey())
                continue;
            if (auto containing = PlacementEngine::screenContaining(controller->frame(), screens))
                return containing;
            // One window has the keyboard, so a frame on no display ends the search.
            break;
        }
        return fallback;
    case NewWindowScreen::main:
        return fallback;
    case NewWindowScreen::pointer:
        if (auto point = environment_.pointer ? environment_.pointer() : std::nullopt) {
            for (const ScreenDescriptor& screen : screens) {
                // An empty rectangle stands in for the point.
                if (screen.frame.contains(Rect{point->x, point->y, 0, 0}))
                    return screen;
            }
        }
        return fallback;
    }
    return fallback;
}

} // namespace ravlen
