#pragma once
// The appearance the settings choose, for the whole application: every window, menu, file dialog and
// message box takes the palette of the resolved appearance (Dark, Light, or the desktop's preference
// for System), and switches the moment the setting or the desktop changes. Views that paint from the
// terminal theme set their own colours over it.

#include <QColor>
#include <QObject>
#include <QPalette>

namespace ravlen {

class AppState;

// The palette of one appearance: neutral greys, dark or light, the accent marking selections and links.
QPalette applicationPalette(bool dark, const QColor& accent);

class ApplicationAppearance final : public QObject {
    Q_OBJECT

public:
    // Applies the state's appearance at once, then follows it.
    explicit ApplicationAppearance(AppState& state, QObject* parent = nullptr);

private:
    void apply();

    AppState& state_;
};

} // namespace ravlen
