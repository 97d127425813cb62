#pragma once
// The Unicode character classes that readers split and trim text with: line breaks, white space and
// word characters. Not only ASCII: a file or a paste may hold U+00A0 or U+2028.

#include "Support/Utf8.h"

#include <string_view>

namespace ravlen::unicode {

// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028 and U+2029.
constexpr bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Tab and the space separators (category Zs); never a line break.
constexpr bool isHorizontalWhiteSpace(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// Unicode White_Space: horizontal white space and line breaks.
constexpr bool isWhiteSpace(char32_t c) {
    return isHorizontalWhiteSpace(c) || isLineBreak(c);
}

constexpr bool isSpaceOrTab(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Letters, marks and numbers join a word, as does the underscore; everything else separates words.
bool isWordCharacter(char32_t c);

// `text` without the scalars at either end for which `trim` holds; a malformed byte is never trimmed.
template <class Predicate> std::string_view trimmed(std::string_view text, Predicate trim) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t next = start;
        if (!trim(utf8::decodeNext(text, next)))
            break;
        start = next;
    }
    text.remove_prefix(start);
    // Forward again, remembering where the last kept scalar ended: UTF-8 is decoded front to back only.
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        if (!trim(utf8::decodeNext(text, offset)))
            end = offset;
    }
    return text.substr(0, end);
}

} // namespace ravlen::unicode
