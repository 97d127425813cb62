/*
 * Turns pasted text, mouse events and focus changes into the bytes sent to the program, as the
 * modes it has set ask for. Mouse reports pass through filters for tracking mode and repeated
 * cells before a button code is built and written in the chosen encoding. An event that the modes
 * do not want, or that the encoding cannot express, gives no value.
 */
#include "TerminalEngine/Emulator.h"

#include <fmt/format.h>

namespace ravlen::vt {

std::string Emulator::encodePaste(std::string_view text) const {
    std::string body;
    body.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Line ends become the single CR that Return sends: "a\r\nb\nc" turns into "a\rb\rc". A
        // lone CR passes through unchanged.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            body += '\r';
            ++i;
        } else if (c == '\n') {
            body += '\r';
        } else {
            body += c;
        }
    }
    if (!modes_.bracketedPaste)
        return body;
    // The end marker inside the pasted text would end the bracket early and let the rest of the
    // paste run as typed commands.
    static constexpr std::string_view endMarker = "\x1b[201~";
    for (std::size_t at = body.find(endMarker); at != std::string::npos; at = body.find(endMarker, at)) {
        body.erase(at, endMarker.size());
    }
    return "\x1b[200~" + body + "\x1b[201~";
}

std::optional<std::string> Emulator::encodeMouse(const MouseEvent& event) {
    if (!wantsMouse())
        return std::nullopt;
    const MouseTracking tracking = modes_.mouseTracking;
    const bool wheel = event.button == MouseButton::wheelUp || event.button == MouseButton::wheelDown ||
                       event.button == MouseButton::wheelLeft || event.button == MouseButton::wheelRight;
    const int column = std::max(0, std::min(event.column, columns_ - 1));
    // The program knows the screen: a view scrolled back shows it lower down, and above it lines
    // the program cannot address.
    const int screenRow = screenRowOfViewRow(event.row);
    // Only rows above the screen are dropped here; outside a scrolled back view a negative row is
    // clamped to 0 instead.
    if (displayOffset_ > 0 && screenRow < 0)
        return std::nullopt;
    const int row = std::max(0, std::min(screenRow, rows_ - 1));

    if (event.action == MouseAction::motion) {
        if (tracking == MouseTracking::x10 || tracking == MouseTracking::normal)
            return std::nullopt;
        if (tracking == MouseTracking::buttonEvent && event.button == MouseButton::none)
            return std::nullopt;
        // Pointer moves inside one cell would give identical reports, so motion is reported only
        // when the cell changes.
        if (lastMouseCell_ && lastMouseCell_->first == row && lastMouseCell_->second == column)
            return std::nullopt;
    }
    // Wheel steps have no release to report, and x10 tracking reports presses only.
    if (event.action == MouseAction::release && (wheel || tracking == MouseTracking::x10))
        return std::nullopt;
    lastMouseCell_ = std::pair{row, column};

    int code = 0;
    switch (event.button) {
    case MouseButton::left:
        code = 0;
        break;
    case MouseButton::middle:
        code = 1;
        break;
    case MouseButton::right:
        code = 2;
        break;
    case MouseButton::none:
        code = 3;
        break;
    case MouseButton::wheelUp:
        code = 64;
        break;
    case MouseButton::wheelDown:
        code = 65;
        break;
    case MouseButton::wheelLeft:
        code = 66;
        break;
    case MouseButton::wheelRight:
        code = 67;
        break;
    }
    // The code is a sum: dragging with the left button and control held gives 0 + 32 + 16 = 48.
    if (event.action == MouseAction::motion)
        code += 32;
    const bool sgr = modes_.mouseEncoding == MouseEncoding::sgr;
    // Outside SGR the final letter cannot tell a release from a press, so code 3 stands for it and
    // the button is lost. This must come before the modifiers are added, or they would be
    // overwritten.
    if (event.action == MouseAction::release && !sgr)
        code = 3;
    if (tracking != MouseTracking::x10) {
        if (event.shift)
            code += 4;
        if (event.alt)
            code += 8;
        if (event.control)
            code += 16;
    }
    // Reports count columns and rows from 1.
    const int x = column + 1;
    const int y = row + 1;
    switch (modes_.mouseEncoding) {
    case MouseEncoding::sgr:
        return fmt::format("\x1b[<{};{};{}{}", code, x, y, event.action == MouseAction::release ? 'm' : 'M');
    case MouseEncoding::urxvt:
        return fmt::format("\x1b[{};{};{}M", code + 32, x, y);
    case MouseEncoding::legacy:
        // Each coordinate is sent as 32 plus its value, and 32 + 223 = 255 is the largest byte.
        if (x > 223 || y > 223)
            return std::nullopt; // not encodable in one byte
        return std::string("\x1b[M") + char(32 + code) + char(32 + x) + char(32 + y);
    }
    return std::nullopt;
}

std::optional<std::string> Emulator::encodeFocus(bool focused) const {
    if (!modes_.focusReporting)
        return std::nullopt;
    return std::string(focused ? "\x1b[I" : "\x1b[O");
}

} // namespace ravlen::vt
