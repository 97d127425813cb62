/*
 * Picks Qt's platform through the environment, then tests whether an X server can be reached. Call
 * choosePlatform() first: problem() checks the display only when the variable reads exactly "xcb",
 * so an unset one would pass untested.
 */
#include "App/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace ravlen::DisplayCheck {

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

} // namespace

void choosePlatform() {
    if (variable("QT_QPA_PLATFORM").empty())
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

std::optional<std::string> problem() {
    if (variable("QT_QPA_PLATFORM") != "xcb")
        return std::nullopt;
    if (variable("DISPLAY").empty()) {
        if (variable("WAYLAND_DISPLAY").empty())
            return "ravlen: no display to open windows on (neither DISPLAY nor WAYLAND_DISPLAY is set).";
        return "ravlen: DISPLAY is not set; Ravlen runs on X11 or XWayland on a Wayland desktop.";
    }
    // Asked before Qt is, which would abort the process when no server answers.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() reports failure through an error state on the object it returns, not through
    // null, and a failed connection still has to be released with xcb_disconnect().
    const bool answered = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    if (!answered)
        return "ravlen: no X server answers on display " + std::string(variable("DISPLAY")) + ".";
    return std::nullopt;
}

} // namespace ravlen::DisplayCheck
