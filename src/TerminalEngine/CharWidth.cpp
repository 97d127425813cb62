#include "TerminalEngine/CharWidth.h"

#include "Support/Utf8.h"

#include <array>

namespace ravlen::vt::detail {

namespace {
const std::array<std::int8_t, 0x20000>& table() {
    // A function-local static is built once even when several terminals print their first
    // character at the same time on different threads.
    static const std::array<std::int8_t, 0x20000> widths = [] {
        std::array<std::int8_t, 0x20000> result{};
        for (char32_t codepoint = 0; codepoint < 0x20000; ++codepoint) {
            const bool surrogate = codepoint >= 0xD800 && codepoint <= 0xDFFF;
            result[codepoint] = surrogate ? 1 : std::int8_t(utf8::columnWidth(codepoint));
        }
        // The soft hyphen takes a column, as in xterm and the terminals that follow it: programs count
        // it as one, and text after it would otherwise shift left.
        result[0xAD] = 1;
        return result;
    }();
    return widths;
}
} // namespace

const std::int8_t* bmpWidthTable = table().data();

const std::int8_t* buildBmpWidthTable() {
    return table().data();
}

int astralWidth(char32_t codepoint) {
    if (codepoint > 0x10FFFF)
        return 1;
    return utf8::columnWidth(codepoint);
}

} // namespace ravlen::vt::detail
