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

// 0 for combining marks, joiners and controls; 2 for wide and emoji; 1 otherwise.
inline int charWidth(char32_t codepoint) {
    if (codepoint < 0x20000) {
        const std::int8_t* table = detail::bmpWidthTable;
        if (!table) table = detail::buildBmpWidthTable();
        return table[codepoint];
    }
    return detail::astralWidth(codepoint);
}

} // namespace ravlen::vt
