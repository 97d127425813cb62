#pragma once
// The built-in display the placement and rescue tests share.

#include "WindowManager/ScreenDescriptor.h"

namespace ravlen::test {

inline const ScreenDescriptor laptop(1, "Built-in", {0, 0, 1440, 900}, {0, 0, 1440, 875}, 2, true);

} // namespace ravlen::test
