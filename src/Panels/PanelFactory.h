#pragma once
// Builds the inspector's panel for a kind. The root view knows only the factory it is given at start-up,
// so the views below never see the panels.

#include "AppCore/WindowState.h"

class QWidget;

namespace ravlen {

class AppModel;

namespace PanelFactory {

// A new panel at its initial state; none for a kind that has no panel yet.
QWidget* make(InspectorKind kind, WindowState& state, AppModel& model);
// Hands `make` to the inspector container.
void install();

} // namespace PanelFactory
} // namespace ravlen
