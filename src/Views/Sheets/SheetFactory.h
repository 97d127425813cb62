#pragma once
// The sheet view for each kind of sheet, with the steps each sheet's buttons take.

#include "AppCore/SheetKind.h"

namespace ravlen {

class AppModel;
class SheetView;
class WindowState;

namespace SheetFactory {

SheetView* make(const SheetKind& sheet, WindowState& state, AppModel& model);

} // namespace SheetFactory
} // namespace ravlen
