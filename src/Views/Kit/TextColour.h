#pragma once
// A label's text colour, set through its palette.

#include <QColor>

class QWidget;

namespace ravlen {

// Sets the widget's text colour, leaving its palette alone when the colour is already the one shown.
void setTextColour(QWidget& widget, const QColor& colour);

} // namespace ravlen
