#pragma once
// An icon that paints its symbol in a colour of the application's palette each time it is drawn, so
// tabs, check boxes and menu items recolour themselves when the appearance switches.

#include <QIcon>
#include <QPalette>

#include <string>

namespace ravlen::SymbolIcon {

// The symbol fills the icon's square in `role` (the disabled group's colour while the control is off).
QIcon make(std::string symbol, QPalette::ColorRole role = QPalette::WindowText);

} // namespace ravlen::SymbolIcon
