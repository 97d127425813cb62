/*
 * Looks for the selection that a compositing manager holds, over the X connection Qt already has.
 * It needs two blocking round trips, one for the selection's atom and one for its owner, and a
 * failure at either ends in false.
 */
#include "Views/Window/CompositorProbe.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace ravlen::CompositorProbe {

bool compositorRunning() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return false;
    }
    xcb_connection_t* connection = x11->connection();
    // The default screen's number is part of the display name; Qt opened that screen.
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string name(display);
        const auto dot = name.rfind('.');
        const auto colon = name.rfind(':');
        // Only a dot after the last colon starts a screen number, as host names have dots too:
        // ":0.1" gives 1, ":0" and "a.b:0" keep 0.
        if (dot != std::string::npos && colon != std::string::npos && dot > colon) {
            screen = std::atoi(name.c_str() + dot + 1);
        }
    }
    const std::string selection = "_NET_WM_CM_S" + std::to_string(screen);
    // The 0 lets the server create a missing atom, so the owner reply decides the result.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(selection.size()), selection.c_str());
    // xcb allocates replies with malloc and leaves them to the caller, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom) {
        return false;
    }
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace ravlen::CompositorProbe
