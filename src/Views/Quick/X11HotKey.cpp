/*
 * Turns a keysym and its modifiers into passive key grabs on the X root window and reports presses
 * through a callback. grab() finds the keycodes, grabs each with the lock variants and installs
 * the object as a native event filter; nativeEventFilter() then compares key presses with the
 * stored grabs and queues the callback. These steps share grabs_: while it is empty there is no
 * hot key, and release() empties it.
 */
#include "Views/Quick/X11HotKey.h"

#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ravlen {

namespace {

constexpr std::uint32_t numLockKeysym = 0xff7f;

// Null without an application object or when Qt does not run on X11; release() then skips the
// server requests and only forgets its grabs.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Takes the first screen of the server's setup, so that grab() and release() address the same root
// window.
xcb_window_t rootWindow(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : XCB_NONE;
}

using KeySymbols = std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)>;
using Keycodes = std::unique_ptr<xcb_keycode_t, decltype(&std::free)>;

// One keysym can sit on several keys, hence a list. The array from xcb ends with XCB_NO_SYMBOL and
// has to be freed; a null array gives an empty list.
std::vector<xcb_keycode_t> keycodesOf(xcb_key_symbols_t* symbols, std::uint32_t keysym) {
    std::vector<xcb_keycode_t> codes;
    const Keycodes list(xcb_key_symbols_get_keycode(symbols, keysym), &std::free);
    for (const xcb_keycode_t* code = list.get(); code != nullptr && *code != XCB_NO_SYMBOL; ++code)
        codes.push_back(*code);
    return codes;
}

// The modifier bit the server gives Num Lock: usually Mod2, but it is the server's choice.
std::uint16_t numLockMask(xcb_connection_t* connection, xcb_key_symbols_t* symbols) {
    const std::vector<xcb_keycode_t> numLock = keycodesOf(symbols, numLockKeysym);
    const std::unique_ptr<xcb_get_modifier_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    if (!mapping || numLock.empty())
        return 0;
    // The reply is a flat table of eight rows, one per modifier bit, each perModifier wide. With 4
    // keycodes per row, a match at position 17 is row 4, which gives 1 << 4 = 16, Mod2.
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int index = 0; index < perModifier; ++index) {
            if (std::find(numLock.begin(), numLock.end(), codes[modifier * perModifier + index]) !=
                numLock.end())
                return static_cast<std::uint16_t>(1u << modifier);
        }
    }
    return 0;
}

} // namespace

std::uint16_t X11Modifiers::mask(KeyModifiers modifiers) {
    std::uint16_t bits = 0;
    if (modifiers.contains(KeyModifiers::control))
        bits |= control;
    if (modifiers.contains(KeyModifiers::option))
        bits |= mod1;
    if (modifiers.contains(KeyModifiers::shift))
        bits |= shift;
    if (modifiers.contains(KeyModifiers::command))
        bits |= mod4;
    return bits;
}

std::vector<std::uint16_t> X11Modifiers::withLockVariants(std::uint16_t mask, std::uint16_t numLock) {
    std::vector<std::uint16_t> variants{mask, static_cast<std::uint16_t>(mask | lock)};
    // Control with Mod1 is 12; with Num Lock at 16 the variants are 12, 14, 28 and 30. A Num Lock
    // bit of 0 or equal to Caps Lock would only repeat the first two.
    if (numLock != 0 && numLock != lock) {
        variants.push_back(static_cast<std::uint16_t>(mask | numLock));
        variants.push_back(static_cast<std::uint16_t>(mask | lock | numLock));
    }
    return variants;
}

X11HotKey::X11HotKey(Pressed pressed) : pressed_(std::move(pressed)) {}

X11HotKey::~X11HotKey() {
    release();
    if (filtering_ && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool X11HotKey::available() {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || connection() == nullptr)
        return false;
    return qgetenv("XDG_SESSION_TYPE").toLower() != "wayland";
}

bool X11HotKey::grab(std::uint32_t keysym, KeyModifiers modifiers) {
    // The old grab goes first, even if the new one then fails: after a false result no earlier hot
    // key is left.
    release();
    if (!available())
        return false;
    xcb_connection_t* x = connection();
    const xcb_window_t root = rootWindow(x);
    const KeySymbols symbols(xcb_key_symbols_alloc(x), &xcb_key_symbols_free);
    if (!symbols || root == XCB_NONE)
        return false;
    const std::vector<xcb_keycode_t> keycodes = keycodesOf(symbols.get(), keysym);
    mask_ = X11Modifiers::mask(modifiers);
    numLock_ = numLockMask(x, symbols.get());
    // A keysym that no key of the current layout produces counts as refused.
    bool refused = keycodes.empty();
    for (xcb_keycode_t keycode : keycodes) {
        for (std::uint16_t variant : X11Modifiers::withLockVariants(mask_, numLock_)) {
            // The check waits for the server's answer, so a combination enters grabs_ only once it
            // is really held, and release() ungrabs just those.
            const xcb_void_cookie_t cookie =
                xcb_grab_key_checked(x, 1, root, variant, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // BadAccess: another client already holds this combination.
            if (xcb_generic_error_t* error = xcb_request_check(x, cookie)) {
                std::free(error);
                refused = true;
                break;
            }
            grabs_.push_back({keycode, variant});
        }
        if (refused)
            break;
    }
    if (refused) {
        // Undoes a partial grab: if two variants succeeded and the third was refused, both are
        // given back.
        release();
        return false;
    }
    // Installed once and kept across release(); the filter returns early while grabs_ is empty.
    if (!filtering_) {
        qGuiApp->installNativeEventFilter(this);
        filtering_ = true;
    }
    return true;
}

void X11HotKey::release() {
    if (grabs_.empty())
        return;
    if (xcb_connection_t* x = connection()) {
        const xcb_window_t root = rootWindow(x);
        for (const Grab& grab : grabs_)
            xcb_ungrab_key(x, grab.keycode, root, grab.modifiers);
        // xcb buffers requests, so without the flush the keys could stay grabbed until something
        // else is sent.
        xcb_flush(x);
    }
    grabs_.clear();
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (grabs_.empty() || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off before the type is
    // compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
        return false;
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    const auto lockBits = static_cast<std::uint16_t>(X11Modifiers::lock | numLock_);
    // Keeps the eight modifier bits, dropping the mouse buttons above them, then removes the lock
    // bits. With Num Lock at 16, a state of 28 becomes 12, which equals mask_ for Control with
    // Mod1.
    const auto held = static_cast<std::uint16_t>(press->state & 0xff & ~lockBits);
    const bool ours = std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& grab) {
        return grab.keycode == press->detail && held == mask_;
    });
    if (!ours)
        return false;
    // The press is handled outside the native event dispatch.
    const std::uint32_t time = press->time;
    // The lambda holds copies of the callback and the time and does not use this object, so a
    // press queued before release() is still delivered.
    QTimer::singleShot(0, qGuiApp, [pressed = pressed_, time] { pressed(time); });
    return true;
}

} // namespace ravlen
