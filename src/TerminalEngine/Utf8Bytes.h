#pragma once
// UTF-8 written straight into a byte buffer, for the print path and the scrollback (Support's
// utf8::append serves everything that builds a std::string).

#include <cstdint>

namespace ravlen::vt {

// Writes `cp` (a Unicode scalar) at `out` and returns the end; `out` needs room for four bytes.
inline std::uint8_t* appendUtf8(std::uint8_t* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = std::uint8_t(cp);
    } else if (cp < 0x800) {
        *out++ = std::uint8_t(0xC0 | (cp >> 6));
        *out++ = std::uint8_t(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = std::uint8_t(0xE0 | (cp >> 12));
        *out++ = std::uint8_t(0x80 | ((cp >> 6) & 0x3F));
        *out++ = std::uint8_t(0x80 | (cp & 0x3F));
    } else {
        *out++ = std::uint8_t(0xF0 | (cp >> 18));
        *out++ = std::uint8_t(0x80 | ((cp >> 12) & 0x3F));
        *out++ = std::uint8_t(0x80 | ((cp >> 6) & 0x3F));
        *out++ = std::uint8_t(0x80 | (cp & 0x3F));
    }
    return out;
}

} // namespace ravlen::vt
