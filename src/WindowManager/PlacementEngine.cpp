// Placing one window: the display for a saved reference or a slot, keeping a frame on a display,
// carrying it to another display, and a new window's cascaded frame.

#include "WindowManager/PlacementEngine.h"

#include <algorithm>
#include <cmath>

namespace ravlen::PlacementEngine {

namespace {

// Shared by frameForNewWindow and clearOf, so both shift windows along the same diagonal. It has
// to stay at 1 or more, because clearOf takes corners less than a point apart for the same corner.
constexpr double cascadeStep = 26;
// The title bar must show this much across (or the whole width of a narrower window) ...
constexpr double reachableWidth = 120;
// ... and this much high: half a point short of the bar, so a frame edge rounded to half points
// still counts.
constexpr double reachableHeight = 27.5;

} // namespace

// The result is a copy, so it stays valid after the caller's display list is gone.
std::optional<ScreenDescriptor> fallbackScreen(Screens screens) {
    if (screens.empty()) {
        return std::nullopt;
    }
    const auto main =
        std::find_if(screens.begin(), screens.end(), [](const ScreenDescriptor& s) { return s.isMain; });
    return main != screens.end() ? *main : screens.front();
}

// Two full passes, so a number match late in the list beats a name match early in it. With a saved
// number 7 and displays 5 (same name and size) and 7, display 7 wins even if its name differs.
std::optional<ScreenMatch> match(const ScreenReference& saved, Screens screens) {
    for (const ScreenDescriptor& screen : screens) {
        if (screen.id == saved.displayID) {
            // Only the whole frame is compared. A changed visible frame still counts as
            // sameScreen, and resolve then clamps to the current visible frame.
            return ScreenMatch{screen, screen.frame == saved.frame ? PlacementReason::sameScreen
                                                                   : PlacementReason::screenGeometryChanged};
        }
    }
    for (const ScreenDescriptor& screen : screens) {
        // The origin is left out of the test, so a display that was only rearranged still matches;
        // resolve carries the frame across with move.
        if (screen.name == saved.name && screen.frame.size() == saved.frame.size()) {
            return ScreenMatch{screen, PlacementReason::matchedByName};
        }
    }
    return std::nullopt;
}

std::optional<ScreenDescriptor> screenForSlot(std::int64_t slot, Screens screens) {
    const auto fallback = fallbackScreen(screens);
    if (!fallback) {
        return std::nullopt;
    }
    std::vector<ScreenDescriptor> ordered;
    for (const ScreenDescriptor& screen : screens) {
        if (screen.id != fallback->id) {
            ordered.push_back(screen);
        }
    }
    // The sort is stable, so displays with the same lower left corner keep their list order and a
    // slot keeps its meaning for the same list.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ScreenDescriptor& a, const ScreenDescriptor& b) {
                         if (a.frame.minX() != b.frame.minX()) {
                             return a.frame.minX() < b.frame.minX();
                         }
                         return a.frame.minY() < b.frame.minY();
                     });
    ordered.insert(ordered.begin(), *fallback);
    // Negative slots must be caught before the cast below, which would turn -1 into a huge index
    // and pick the last display.
    if (slot <= 0) {
        return ordered.front();
    }
    // A slot past the end takes the last display: slot 5 with three displays gives index 2.
    return ordered[std::min(std::size_t(slot), ordered.size() - 1)];
}

std::optional<ScreenDescriptor> screenContaining(const Rect& rect, Screens screens) {
    const ScreenDescriptor* best = nullptr;
    double bestArea = 0;
    for (const ScreenDescriptor& screen : screens) {
        const auto overlap = screen.frame.intersection(rect);
        // Rectangles that merely touch have no area in common and must not make a display the
        // holder.
        if (!overlap || overlap->width <= 0 || overlap->height <= 0) {
            continue;
        }
        const double area = overlap->width * overlap->height;
        if (best == nullptr || area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    return best != nullptr ? std::optional<ScreenDescriptor>(*best) : std::nullopt;
}

bool isReachable(const Rect& frame, Screens screens) {
    const Rect titleBar{frame.minX(), frame.maxY() - titleBarHeight, frame.absoluteWidth(), titleBarHeight};
    for (const ScreenDescriptor& screen : screens) {
        const auto visible = screen.visibleFrame.intersection(titleBar);
        // Each display is judged alone: an 800 wide window showing 100 points of its bar on each
        // of two displays fails, since neither reaches 120. An 80 wide window needs its full 80.
        if (visible && visible->width >= std::min(reachableWidth, frame.absoluteWidth()) &&
            visible->height >= reachableHeight) {
            return true;
        }
    }
    return false;
}

Rect clamp(const Rect& frame, const Rect& bounds) {
    const Rect area = bounds.standardized();
    // The minimum is itself cut to the area, so the area always wins. A 200 wide frame becomes 480
    // in a 1440 wide area but 400 in a 400 wide one.
    const double width =
        std::min(std::max(frame.absoluteWidth(), std::min(area.width, minimumWindowSize.width)), area.width);
    const double height = std::min(
        std::max(frame.absoluteHeight(), std::min(area.height, minimumWindowSize.height)), area.height);
    // The width is settled first because the right limit depends on it. In an area from 0 to 1440,
    // a 480 wide frame at 1300 moves to 960.
    const double left = std::min(std::max(frame.minX(), area.minX()), area.maxX() - width);
    const double bottom = std::min(std::max(frame.minY(), area.minY()), area.maxY() - height);
    return Rect{left, bottom, width, height}.integral();
}

Rect frameForNewWindow(const ScreenDescriptor& screen, Size size, std::int64_t cascadeIndex) {
    const Rect visible = screen.visibleFrame.standardized();
    const double width = std::min(size.width, visible.width);
    const double height = std::min(size.height, visible.height);
    const double freeAcross = std::max(0.0, visible.width - width);
    const double freeUp = std::max(0.0, visible.height - height);
    // How many steps fit between the centred position and the edge in the tighter direction.
    const auto steps =
        std::max<std::int64_t>(1, std::int64_t(std::floor(std::min(freeAcross, freeUp) * 0.5 / cascadeStep)));
    // A 1040 x 680 window in a 1440 x 900 visible frame leaves 400 and 220 free; 220 / 2 / 26
    // gives 4 steps, so the offsets run 0, 26, 52, 78 and index 4 is centred again. The floor of
    // one step keeps the remainder from dividing by zero.
    const double offset = double(cascadeIndex % steps) * cascadeStep;
    const Rect centred{visible.x + freeAcross / 2 + offset, visible.y + freeUp / 2 - offset, width, height};
    return clamp(centred, visible);
}

Rect clearOf(const Rect& frame, const std::vector<Rect>& taken, const Rect& visibleFrame) {
    const Rect visible = visibleFrame.standardized();
    const auto sharesCorner = [](const Rect& a, const Rect& b) {
        return std::abs(a.minX() - b.minX()) < 1 && std::abs(a.maxY() - b.maxY()) < 1;
    };
    const Rect wanted = frame.standardized();
    Rect result = wanted;
    // Each step reaches a new corner until it wraps, so one more step than there are windows is enough.
    for (std::size_t step = 0; step <= taken.size(); ++step) {
        if (std::none_of(taken.begin(), taken.end(),
                         [&](const Rect& other) { return sharesCorner(result, other); }))
            return result;
        const double left = result.minX() + cascadeStep;
        const double top = result.maxY() - cascadeStep;
        // The right and bottom edges stop at the visible frame, so the window shrinks as its
        // corner advances. The test below compares with the wanted size, so shrinking ends at half
        // of it and the full size returns at the top left.
        const double width = std::min(result.width, visible.maxX() - left);
        const double height = std::min(result.height, top - visible.minY());
        if (width < wanted.width / 2 || height < wanted.height / 2)
            result = Rect{visible.minX(), visible.maxY() - wanted.height, wanted.width, wanted.height};
        else
            result = Rect{left, top - height, width, height};
    }
    return result;
}

Rect move(const Rect& frame, const Rect& from, const ScreenDescriptor& to) {
    const Rect old = from.standardized();
    // Written as a negation so that a NaN size is caught too; the divisions below need a positive
    // width and height.
    if (!(old.width > 0) || !(old.height > 0)) {
        return frameForNewWindow(to, defaultWindowSize, 0);
    }
    const Rect source = frame.standardized();
    const Rect visible = to.visibleFrame.standardized();
    // From a 1000 x 800 display at the origin to a 2000 x 1000 visible frame there, a frame at
    // (100, 200) sized 500 x 400 lands at (200, 250) sized 1000 x 500. The clamp then restores the
    // minimum size if scaling went below it.
    const Rect carried{visible.x + visible.width * ((source.x - old.x) / old.width),
                       visible.y + visible.height * ((source.y - old.y) / old.height),
                       visible.width * (source.width / old.width),
                       visible.height * (source.height / old.height)};
    return clamp(carried, visible);
}

std::optional<Placement> resolve(std::optional<Rect> savedFrame,
                                 const std::optional<ScreenReference>& savedScreen,
                                 std::optional<std::int64_t> screenSlot, Screens screens,
                                 std::int64_t cascadeIndex) {
    const auto fallback = fallbackScreen(screens);
    if (!fallback) {
        return std::nullopt;
    }
    // A saved frame without area counts as none, and the saved display is then ignored as well:
    // only the slot decides.
    if (savedFrame && savedFrame->absoluteWidth() > 0 && savedFrame->absoluteHeight() > 0) {
        const Rect& frame = *savedFrame;
        if (savedScreen) {
            if (const auto matched = match(*savedScreen, screens)) {
                // On an unchanged display the saved coordinates still hold, so clamping is enough.
                // Otherwise they mean something only relative to the saved display's frame and
                // have to be rescaled.
                if (matched->reason == PlacementReason::sameScreen) {
                    return Placement{clamp(frame, matched->screen.visibleFrame), matched->screen.id,
                                     matched->reason};
                }
                return Placement{move(frame, savedScreen->frame, matched->screen), matched->screen.id,
                                 matched->reason};
            }
            return Placement{move(frame, savedScreen->frame, *fallback), fallback->id,
                             PlacementReason::screenMissing};
        }
        if (const auto holder = screenContaining(frame, screens)) {
            return Placement{clamp(frame, holder->visibleFrame), holder->id, PlacementReason::sameScreen};
        }
        // Carried from itself, the frame fills the fallback display's visible frame.
        return Placement{move(frame, frame, *fallback), fallback->id, PlacementReason::screenMissing};
    }
    // screenForSlot is empty only for an empty display list, which has already returned above, so
    // the dereference holds.
    const ScreenDescriptor target = screenSlot ? *screenForSlot(*screenSlot, screens) : *fallback;
    return Placement{frameForNewWindow(target, defaultWindowSize, cascadeIndex), target.id,
                     PlacementReason::defaultPlacement};
}

} // namespace ravlen::PlacementEngine
