/*
 * Answers a program's queries about the terminal: each method formats one escape sequence from the
 * current state and hands it to reply(). The cursor, margin and style values are stored zero-based
 * or as enums, so they are converted to the protocol's numbering here.
 */
#include "TerminalEngine/Emulator.h"

#include <fmt/format.h>

namespace ravlen::vt {

// Every reply here is built from the engine's own state; none carries text the program chose.

void Emulator::primaryDeviceAttributes() {
    reply("\x1b[?62;22c"); // VT220 with ANSI colour
}

void Emulator::secondaryDeviceAttributes() {
    reply("\x1b[>1;10;0c");
}

void Emulator::reportVersion() {
    reply("\x1bP>|Ravlen 0.1\x1b\\");
}

void Emulator::deviceStatusReport(const Sequence& seq) {
    const int request = seq.get(0, 0);
    // Reported rows count from 1. In origin mode they count from the top margin: with scrollTop_ 4
    // and cursorRow_ 6 the answer is 3, not 7.
    const int row = modes_.originMode ? cursorRow_ - scrollTop_ + 1 : cursorRow_ + 1;
    const int column = cursorColumn_ + 1;
    if (seq.prefix == 0) {
        if (request == 5)
            reply("\x1b[0n");
        else if (request == 6)
            reply(fmt::format("\x1b[{};{}R", row, column));
    } else if (seq.prefix == '?') {
        if (request == 6)
            reply(fmt::format("\x1b[?{};{};1R", row, column));
    }
}

void Emulator::reportColor(std::string_view prefix, Rgb color, bool bellTerminated) {
    // Each channel's two hex digits are written twice to fill a 16-bit field, so 80 becomes 8080
    // and ff becomes the full ffff.
    reply(fmt::format("\x1b]{};rgb:{:02x}{:02x}/{:02x}{:02x}/{:02x}{:02x}{}", prefix, color.red, color.red,
                      color.green, color.green, color.blue, color.blue, bellTerminated ? "\x07" : "\x1b\\"));
}

void Emulator::dispatchDcs(const Sequence& seq, std::uint8_t final, std::string_view data) {
    // DECRQSS: answered for the settings we keep; anything else gets the "invalid" answer, which
    // never repeats the request.
    if (final != 'q' || seq.intermediate() != '$')
        return;
    std::string answer;
    if (data == "m") {
        answer = sgrReport() + "m";
    } else if (data == " q") {
        const CursorStyle style = programCursorStyle_.value_or(defaultCursorStyle_);
        // Blinking shapes have the odd numbers and steady ones follow: a steady underline is 3 + 1
        // = 4.
        const int base = style.shape == CursorShape::block       ? 1
                         : style.shape == CursorShape::underline ? 3
                                                                 : 5;
        answer = fmt::format("{} q", base + (style.blinking ? 0 : 1));
    } else if (data == "r") {
        answer = fmt::format("{};{}r", scrollTop_ + 1, scrollBottom_ + 1);
    }
    // Every recognised setting leaves at least its final letter in the answer, so empty means
    // unrecognised.
    if (answer.empty()) {
        reply("\x1bP0$r\x1b\\");
    } else {
        reply("\x1bP1$r" + answer + "\x1b\\");
    }
}

} // namespace ravlen::vt
