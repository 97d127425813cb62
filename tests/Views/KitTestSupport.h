#pragma once
// Helpers for the kit's widget tests: themes as palettes, pointer entry and exit, pixel colours.

#include "DesignSystem/ThemeCatalog.h"
#include "Views/Kit/WindowColours.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

namespace ravlen::testing {

inline WindowColours darkPalette() {
    return WindowColours{ThemeCatalog::graphite(), RGBColor{0x40, 0x90, 0xF0}};
}
inline WindowColours lightPalette() {
    return WindowColours{ThemeCatalog::daylight(), RGBColor{0x20, 0x60, 0xD0}};
}

inline void pointerEnters(QWidget& widget) {
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent event(inside, inside, widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &event);
}

inline void pointerLeaves(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

// The expected colour of `over` with `colour` at `opacity` drawn on it, per channel.
inline QColor composited(QColor over, QColor colour, double opacity) {
    const auto mix = [opacity](int below, int above) {
        return static_cast<int>(std::lround(below + (above - below) * opacity));
    };
    return QColor(mix(over.red(), colour.red()), mix(over.green(), colour.green()),
                  mix(over.blue(), colour.blue()));
}

inline bool near(QColor a, QColor b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace ravlen::testing
