#pragma once
// Animation constants. Springs are given as a response time and a damping fraction (1 is critically
// damped); with reduced motion the views fade with an ease-out of `reducedDuration` instead.

namespace ravlen {

struct SpringSpec {
    double response = 0; // seconds
    double damping = 0;  // damping fraction
    bool operator==(const SpringSpec&) const = default;
};

// Whether a window's views move or only fade: reduced when the desktop asks for less motion or the
// settings say so.
struct Motion {
    bool reduced = false;
    bool operator==(const Motion&) const = default;
};

namespace MotionSpec {

inline constexpr SpringSpec snappy{0.24, 0.86};
inline constexpr SpringSpec smooth{0.34, 0.88};
inline constexpr SpringSpec gentle{0.46, 0.92};
inline constexpr double ambientDuration = 1.6;
inline constexpr double fadeDuration = 0.16;
inline constexpr double reducedDuration = 0.12;
inline constexpr double tooltipDelay = 0.55;
inline constexpr double completionHold = 4.0;

} // namespace MotionSpec

} // namespace ravlen
