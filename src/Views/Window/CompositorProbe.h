#pragma once
// Whether a compositing manager runs on the window's X screen: only then can a window be translucent.
// Without one, alpha in a window's pixels shows as black or garbage, so such windows stay opaque.

namespace ravlen::CompositorProbe {

// True when some client owns the _NET_WM_CM_S<screen> selection of the default screen. False on other
// platforms (offscreen, Wayland without XWayland) and when X cannot be asked.
bool compositorRunning();

} // namespace ravlen::CompositorProbe
