/*
 * Changes the text role on a copy of the palette and writes it back only when the colour differs.
 */
#include "Views/Kit/TextColour.h"

#include <QPalette>
#include <QWidget>

namespace ravlen {

void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette colours = widget.palette();
    if (colours.color(QPalette::WindowText) == colour)
        return;
    colours.setColor(QPalette::WindowText, colour);
    widget.setPalette(colours);
}

} // namespace ravlen
