#pragma once
// One attached display as window placement sees it. Rectangles are in the global display space:
// points, origin at the bottom-left corner of the primary display, y growing upward.

#include "WorkspaceKit/Geometry.h"
#include "WorkspaceKit/ScreenReference.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ravlen {

struct ScreenDescriptor {
    std::uint32_t id = 0; // display number; the descriptor's identity
    std::string name;
    Rect frame;
    Rect visibleFrame;   // the part windows may use (without panels and docks)
    double scale = 1;    // device pixels per point
    bool isMain = false; // the primary display

    ScreenDescriptor() = default;
    ScreenDescriptor(std::uint32_t id, std::string name, Rect frame, Rect visibleFrame, double scale,
                     bool isMain)
        : id(id), name(std::move(name)), frame(frame), visibleFrame(visibleFrame), scale(scale),
          isMain(isMain) {}
    // A display whose whole frame is usable.
    ScreenDescriptor(std::uint32_t id, std::string name, Rect frame, double scale, bool isMain)
        : ScreenDescriptor(id, std::move(name), frame, frame, scale, isMain) {}

    bool operator==(const ScreenDescriptor&) const = default;

    // The saved form: the visible frame and the scale are not part of it.
    ScreenReference reference() const { return ScreenReference{id, name, frame, isMain}; }
};

} // namespace ravlen

template <> struct std::hash<ravlen::ScreenDescriptor> {
    std::size_t operator()(const ravlen::ScreenDescriptor& screen) const noexcept;
};
