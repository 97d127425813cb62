#pragma once
// Column widths on the print path: a table for the Basic Multilingual Plane and the one above it
// (where the emoji are) built once per process from the project's Unicode data, so printing never
// calls into utf8proc for common text.

#include <cstdint>

namespace ravlen::vt {

namespace detail {
extern const std::int8_t* bmpWidthTable;
const std::int8_t* buildBmpWidthTable();
int astralWidth(char32_t codepoint);
} // namespace detail

// The table for code points below 0x20000 (a loop keeps it at hand instead of asking per character).
inline const std::int8_t* widthTable() {
    const std::int8_t* table = detail::bmpWidthTable;
    return table ? table : detail::buildBmpWidthTable();
}

// 0 for combining marks, joiners and controls; 2 for wide and emoji; 1 otherwise.
inline int charWidth(char32_t codepoint, const std::int8_t* table) {
    return codepoint < 0x20000 ? table[codepoint] : detail::astralWidth(codepoint);
}

inline int charWidth(char32_t codepoint) {
    return charWidth(codepoint, widthTable());
}

} // namespace ravlen::vt
