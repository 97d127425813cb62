#pragma once
// The Unicode white-space and line-break sets the configuration reader and the known-host check
// split text with (not only ASCII: a file may hold U+00A0 or U+2028).

namespace ravlen::unicode {

constexpr bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

constexpr bool isWhiteSpace(char32_t c) {
    return c == 0x09 || isLineBreak(c) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace ravlen::unicode
