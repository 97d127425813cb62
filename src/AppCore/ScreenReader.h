#pragma once
// The attached displays as window placement sees them.

#include "WindowManager/ScreenDescriptor.h"

#include <vector>

class QScreen;

namespace ravlen::ScreenReader {

// One descriptor per screen, the primary screen first: the number is the FNV-1a hash of the screen's
// connector name, the name its manufacturer and model (else the connector name), frames from its
// geometry and available geometry in the display space, the scale its device pixel ratio.
std::vector<ScreenDescriptor> current();

ScreenDescriptor describe(const QScreen& screen, bool isMain);

} // namespace ravlen::ScreenReader
