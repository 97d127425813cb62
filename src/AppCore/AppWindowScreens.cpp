// Moving windows between displays, putting them back after the displays changed, and the size of
// one terminal cell.

#include "AppCore/AppWindows.h"

#include "AppCore/AppState.h"
#include "AppCore/QuickTerminal.h"
#include "TerminalCore/TerminalSession.h"
#include "WindowManager/PlacementEngine.h"
#include "WindowManager/ScreenChange.h"

#include <QFontMetricsF>

#include <algorithm>

namespace ravlen {

namespace {

// Moves windows between displays, rescues them after the displays changed, and measures a terminal
// cell, for which this is the lower bound. The moves read a window's frame from its controller,
// let PlacementEngine work out the new one and set it back. The rescue compares two lists of
// displays, and lastKnownScreens_ carries the newer one over to the next change. Both end by
// scheduling an autosave, since frames are part of the saved session.
constexpr Size smallestCell{4, 8};

} // namespace

std::vector<ScreenDescriptor> AppWindows::currentScreens() const {
    return environment_.screens ? environment_.screens() : std::vector<ScreenDescriptor>{};
}

void AppWindows::moveWindow(WindowState& window, std::uint32_t screen) {
    WindowController* controller = controllerFor(window);
    if (!controller)
        return;
    const auto screens = currentScreens();
    const auto target = std::find_if(screens.begin(), screens.end(), [&](const ScreenDescriptor& candidate) {
        return candidate.id == screen;
    });
    // The display may be gone since the caller chose it; the window then stays where it is.
    if (target == screens.end())
        return;
    const Rect frame = controller->frame();
    const auto containing = PlacementEngine::screenContaining(frame, screens);
    // A window on no display is measured against its own frame instead.
    const Rect reference = containing ? containing->visibleFrame : frame;
    controller->setFrame(PlacementEngine::move(frame, reference, *target), environment_.showsWindows);
    scheduleAutosave();
}

void AppWindows::moveWindowToNextScreen(WindowState& window) {
    const WindowController* controller = controllerFor(window);
    const auto screens = currentScreens();
    if (!controller || screens.size() < 2)
        return;
    // A window on no display has no next one, so it is left alone.
    const auto containing = PlacementEngine::screenContaining(controller->frame(), screens);
    if (!containing)
        return;
    const auto position = std::find(screens.begin(), screens.end(), *containing);
    if (position == screens.end())
        return;
    // Wraps around: of three displays, the third is followed by the first.
    const auto next = std::next(position) == screens.end() ? screens.begin() : std::next(position);
    moveWindow(window, next->id);
}

std::unordered_map<WindowID, Placement>
AppWindows::handleScreenChange(std::optional<std::vector<ScreenDescriptor>> previous,
                               std::optional<std::vector<ScreenDescriptor>> current) {
    // A caller that passes no list gets the one remembered from the constructor or the previous
    // call. It is copied out before the member is overwritten below.
    const auto before = previous ? std::move(*previous) : lastKnownScreens_;
    const auto after = current ? std::move(*current) : currentScreens();
    lastKnownScreens_ = after;

    std::unordered_map<WindowID, Rect> frames;
    for (const WindowState* window : windows_) {
        // A window without a controller has no frame to rescue.
        if (const WindowController* controller = window->controller())
            frames.emplace(window->id(), controller->frame());
    }
    const auto placements = PlacementEngine::rescue(frames, before, after);
    std::size_t rescued = 0;
    for (const auto& [id, placement] : placements) {
        const WindowState* window = windowWithID(id);
        if (WindowController* controller = window ? window->controller() : nullptr) {
            controller->setFrame(placement.frame, false);
            ++rescued;
        }
    }

    // Rescued frames are already applied here, but without a real difference between the lists
    // there is no banner, no word to the quick terminal and no autosave.
    if (ScreenChange::between(before, after).isEmpty())
        return placements;
    // The count covers windows whose frame was set, which can be fewer than the placements
    // returned.
    if (rescued > 0) {
        if (WindowState* key = keyWindowState()) {
            key->setBanner(Banner::make(Banner::Style::info,
                                        std::to_string(rescued) + " window" + (rescued == 1 ? "" : "s") +
                                            " moved back on screen after a display change."));
        }
    }
    if (QuickTerminal* quick = lookups_.quickTerminal())
        quick->screensChanged();
    scheduleAutosave();
    return placements;
}

Size AppWindows::cellSize() const {
    const QFontMetricsF metrics(
        TerminalSession::font(state_.settings().fontName, state_.settings().fontSize));
    return {std::max(smallestCell.width, metrics.horizontalAdvance(QStringLiteral("W"))),
            std::max(smallestCell.height, metrics.ascent() + metrics.descent() + metrics.leading())};
}

} // namespace ravlen
