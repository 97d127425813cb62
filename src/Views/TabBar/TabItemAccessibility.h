#pragma once
// How assistive technology sees a tab item: one button whose name is the item's label, selected while
// its tab is.

namespace ravlen {

// Installs the accessibility factory for tab items once per process.
void installTabItemAccessibility();

} // namespace ravlen
