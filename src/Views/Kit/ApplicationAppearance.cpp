/*
 * Turns the application state into one QPalette and installs it for the whole application. The
 * constructor connects three change signals to apply and runs it once; apply then reads the theme
 * and settings afresh each time, so it does not matter which signal came. applicationPalette is a
 * plain function of darkness and accent and keeps no state.
 */
#include "Views/Kit/ApplicationAppearance.h"

#include "AppCore/AppState.h"
#include "Views/Kit/WindowColours.h"

#include <QApplication>

namespace ravlen {

namespace {

// The two tables below fill these fields by position, so a field that is moved or added has to be
// moved or added in both.
struct AppearanceColours {
    QColor window;
    QColor base;
    QColor alternateBase;
    QColor text;
    QColor secondaryText;
    QColor disabledText;
    QColor button;
    QColor toolTipBase;
};

const AppearanceColours darkColours{
    QColor(0x2B, 0x2C, 0x31), QColor(0x1E, 0x1F, 0x23), QColor(0x26, 0x27, 0x2C), QColor(0xE8, 0xE8, 0xEC),
    QColor(0x9A, 0x9B, 0xA3), QColor(0x6C, 0x6D, 0x74), QColor(0x3A, 0x3B, 0x41), QColor(0x3A, 0x3B, 0x41),
};

const AppearanceColours lightColours{
    QColor(0xEF, 0xEF, 0xF2), QColor(0xFF, 0xFF, 0xFF), QColor(0xF5, 0xF5, 0xF7), QColor(0x1D, 0x1D, 0x1F),
    QColor(0x6E, 0x6E, 0x73), QColor(0xA3, 0xA3, 0xA8), QColor(0xE4, 0xE4, 0xE8), QColor(0xFF, 0xFF, 0xFF),
};

} // namespace

QPalette applicationPalette(bool dark, const QColor& accent) {
    const AppearanceColours& colours = dark ? darkColours : lightColours;
    // The bevel roles (light, midlight, mid, dark, shadow) follow from the button and window colours.
    QPalette palette(colours.button, colours.window);
    // Each role is set for all three groups, so what the constructor derived remains only in roles
    // not named here.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? colours.disabledText : colours.text;
        palette.setColor(group, QPalette::Window, colours.window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, colours.base);
        palette.setColor(group, QPalette::AlternateBase, colours.alternateBase);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, colours.button);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::PlaceholderText, colours.secondaryText);
        palette.setColor(group, QPalette::ToolTipBase, colours.toolTipBase);
        // Tool tips keep the normal text colour even in the disabled group, so they stay readable
        // over a disabled widget.
        palette.setColor(group, QPalette::ToolTipText, colours.text);
        // A selection in a disabled widget loses the accent and takes the button grey, with its
        // text greyed to match.
        palette.setColor(group, QPalette::Highlight, disabled ? colours.button : accent);
        palette.setColor(group, QPalette::HighlightedText,
                         disabled ? colours.disabledText : QColor(Qt::white));
        palette.setColor(group, QPalette::Link, accent);
        palette.setColor(group, QPalette::LinkVisited, accent);
    }
    return palette;
}

ApplicationAppearance::ApplicationAppearance(AppState& state, QObject* parent)
    : QObject(parent), state_(state) {
    // The list holds pointers to members, which must share one type; a signal with other
    // parameters needs its own connect.
    for (auto signal :
         {&AppState::settingsChanged, &AppState::systemIsDarkChanged, &AppState::increaseContrastChanged})
        connect(&state, signal, this, &ApplicationAppearance::apply);
    // The signals report later changes only, so the current state has to be applied here.
    apply();
}

void ApplicationAppearance::apply() {
    const TerminalTheme theme = state_.theme();
    // The user's accent wins when set; otherwise the theme's own is used. Darkness comes from the
    // theme alone.
    const QPalette palette =
        applicationPalette(theme.isDark, toQColor(state_.settings().accentOverride.value_or(theme.accent)));
    // Setting the palette tells every widget of the application; an unchanged one tells nobody.
    if (palette != QApplication::palette())
        QApplication::setPalette(palette);
}

} // namespace ravlen
