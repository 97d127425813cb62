#pragma once
// Modes a program switches that the view and the input encoders need to know.

#include <cstdint>

namespace ravlen::vt {

enum class CursorShape : std::uint8_t { block, underline, bar };

struct CursorStyle {
    CursorShape shape = CursorShape::block;
    bool blinking = true;
    bool operator==(const CursorStyle&) const = default;
};

enum class MouseTracking : std::uint8_t {
    off,
    x10,         // 9: press only
    normal,      // 1000: press and release
    buttonEvent, // 1002: and motion while a button is held
    anyEvent,    // 1003: and all motion
};

enum class MouseEncoding : std::uint8_t {
    legacy, // ESC [ M with bytes 32+value (coordinates above 223 cannot be reported)
    sgr,    // 1006: ESC [ < b ; x ; y M/m
    urxvt,  // 1015: ESC [ b ; x ; y M
};

struct TerminalModes {
    bool applicationCursorKeys = false; // DECCKM (1)
    bool applicationKeypad = false;     // DECKPAM / DECNKM (66)
    bool bracketedPaste = false;        // 2004
    bool focusReporting = false;        // 1004
    bool synchronizedOutput = false;    // 2026: the view holds repaints while set (with its own timeout)
    bool alternateScreen = false;       // 47 / 1047 / 1049
    bool cursorVisible = true;          // DECTCEM (25)
    bool reverseVideo = false;          // DECSCNM (5): swap default foreground and background
    bool autoWrap = true;               // DECAWM (7)
    bool originMode = false;            // DECOM (6)
    bool insertMode = false;            // IRM (4)
    bool newLineMode = false;           // LNM (20): Return sends CR LF
    bool alternateScroll = true;        // 1007: on the alternate screen the wheel sends cursor up and down
    MouseTracking mouseTracking = MouseTracking::off;
    MouseEncoding mouseEncoding = MouseEncoding::legacy;
    bool operator==(const TerminalModes&) const = default;
};

} // namespace ravlen::vt
