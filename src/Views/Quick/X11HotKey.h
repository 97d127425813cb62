#pragma once
// A global hot key on X11: a passive grab of the key on the root window, once for each combination of
// Caps Lock and Num Lock, so the key works whatever the lock keys say. Presses arrive through Qt's
// native event filter and are handed on, with their X time, on the next turn of the event loop.

#include "SettingsModel/KeyChord.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>
#include <vector>

namespace ravlen {

namespace X11Modifiers {
inline constexpr std::uint16_t shift = 1;   // ShiftMask
inline constexpr std::uint16_t lock = 2;    // LockMask: Caps Lock
inline constexpr std::uint16_t control = 4; // ControlMask
inline constexpr std::uint16_t mod1 = 8;    // Alt
inline constexpr std::uint16_t mod4 = 64;   // Super

// The chord's modifiers as X modifier bits: control Control, option Mod1, shift Shift, command Mod4.
std::uint16_t mask(KeyModifiers modifiers);
// The mask alone and with Caps Lock, Num Lock and both; `numLock` is the server's Num Lock modifier (0
// when no modifier carries Num Lock, which leaves two variants).
std::vector<std::uint16_t> withLockVariants(std::uint16_t mask, std::uint16_t numLock);
} // namespace X11Modifiers

class X11HotKey final : public QAbstractNativeEventFilter {
public:
    using Pressed = std::function<void(std::uint32_t time)>;

    explicit X11HotKey(Pressed pressed);
    ~X11HotKey() override;
    X11HotKey(const X11HotKey&) = delete;
    X11HotKey& operator=(const X11HotKey&) = delete;

    // Whether this session can grab keys: Qt runs on xcb and the session is not a Wayland one (there a
    // grab would only see the X clients).
    static bool available();

    // Grabs the keysym's keys with every lock variant of the modifiers. One refused variant (another
    // client holds it) releases them all: false, and no hot key.
    bool grab(std::uint32_t keysym, KeyModifiers modifiers);
    void release();
    bool isGrabbed() const { return !grabs_.empty(); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    Pressed pressed_;
    std::vector<Grab> grabs_;
    std::uint16_t mask_ = 0;
    std::uint16_t numLock_ = 0;
    bool filtering_ = false;
};

} // namespace ravlen
