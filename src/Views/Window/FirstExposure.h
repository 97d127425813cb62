#pragma once
// Runs a call once a window is first on screen: when the platform first exposes it, which is when Qt
// draws it whole. A window that is never exposed (minimised at once, on a hidden desktop, a display
// that sends nothing) still gets the call, after `atMost`.

#include <chrono>
#include <functional>

class QWindow;

namespace ravlen {

namespace FirstExposure {

// At once when the window is exposed already; otherwise from the event loop, never twice. Nothing is
// called once the window is gone.
void whenExposed(QWindow& window, std::chrono::milliseconds atMost, std::function<void()> call);

} // namespace FirstExposure

} // namespace ravlen
