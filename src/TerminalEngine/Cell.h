#pragma once
// One screen cell: sixteen bytes, so a 120x40 screen is 75 KiB and copying a row is a memcpy.

#include "TerminalEngine/Color.h"

#include <cstdint>
#include <string>

namespace ravlen::vt {

enum class UnderlineStyle : std::uint8_t {
    none = 0,
    single = 1,
    doubled = 2,
    curly = 3,
    dotted = 4,
    dashed = 5
};

// Bits of Cell::flags.
namespace CellFlag {
constexpr std::uint16_t bold = 1u << 0;
constexpr std::uint16_t dim = 1u << 1;
constexpr std::uint16_t italic = 1u << 2;
constexpr std::uint16_t underlineShift = 3; // three bits: UnderlineStyle
constexpr std::uint16_t underlineMask = 7u << underlineShift;
constexpr std::uint16_t blink = 1u << 6;
constexpr std::uint16_t inverse = 1u << 7;
constexpr std::uint16_t hidden = 1u << 8;
constexpr std::uint16_t strike = 1u << 9;
constexpr std::uint16_t overline = 1u << 10;
// The cell holds the first half of a two-column character; the next cell is its trailer.
constexpr std::uint16_t wide = 1u << 11;
// The second half of a two-column character: draw nothing, the character is in the cell before.
constexpr std::uint16_t wideTrailer = 1u << 12;
// Attributes a print copies from the pen (everything but the width bits).
constexpr std::uint16_t styleMask = 0x07FF;
// The width bits: the cell is half of a two-column character.
constexpr std::uint16_t widthMask = wide | wideTrailer;
} // namespace CellFlag

struct Cell {
    // The base character; 0 is an empty cell (drawn as blank, copied as a space inside text).
    char32_t codepoint = 0;
    Color foreground;
    Color background;
    std::uint16_t flags = 0;
    // 0, or the id of a CellExtra (combining marks, underline colour, hyperlink) in the terminal's
    // table: read it through TerminalAccess::extra().
    std::uint16_t extra = 0;

    bool operator==(const Cell&) const = default;

    int width() const { return (flags & CellFlag::wide) ? 2 : (flags & CellFlag::wideTrailer) ? 0 : 1; }
    bool isEmpty() const { return codepoint == 0; }
    UnderlineStyle underline() const {
        return UnderlineStyle((flags & CellFlag::underlineMask) >> CellFlag::underlineShift);
    }
    bool bold() const { return flags & CellFlag::bold; }
    bool dim() const { return flags & CellFlag::dim; }
    bool italic() const { return flags & CellFlag::italic; }
    bool blink() const { return flags & CellFlag::blink; }
    bool inverse() const { return flags & CellFlag::inverse; }
    bool hidden() const { return flags & CellFlag::hidden; }
    bool strike() const { return flags & CellFlag::strike; }
    bool overline() const { return flags & CellFlag::overline; }
};
static_assert(sizeof(Cell) == 16);

// What a few cells carry beyond the sixteen bytes.
struct CellExtra {
    std::u32string combining;      // combining marks / joiners that follow the base character
    Color underlineColor;          // default: the foreground
    std::uint32_t hyperlinkId = 0; // 0: none; else TerminalAccess::hyperlink(id)
    bool operator==(const CellExtra&) const = default;
};

// An OSC 8 hyperlink as the program declared it.
struct Hyperlink {
    std::string uri;
    std::string params; // the raw "key=value:key=value" part (e.g. id=...)
    bool operator==(const Hyperlink&) const = default;
};

} // namespace ravlen::vt
