#pragma once
// Cells from their compact form, attribute runs plus UTF-8 text: how the scrollback stores lines
// and how rows that were only appended to keep their content.

#include "TerminalEngine/Cell.h"

#include <cstddef>
#include <cstdint>

namespace ravlen::vt {

// Writes the cells `runCount` runs (16-byte AttributeRun records at `runs`, any alignment) give to
// `text`, at most `columns` of them, and returns how many were written. The text holds one
// character a cell (0 for an empty one) and nothing for a wide character's trailer.
std::size_t decodeCells(const std::uint8_t* runs, std::size_t runCount, const std::uint8_t* text,
                        std::size_t textBytes, Cell* out, std::size_t columns);

// The same for one run of `cells` cells in `pen`: writes them from `text` (left past them) into `out`
// from `column`, short of `columns`, and returns the column after them.
std::size_t decodeRun(const Cell& pen, std::size_t cells, const std::uint8_t*& text,
                      const std::uint8_t* textEnd, Cell* out, std::size_t column, std::size_t columns);

} // namespace ravlen::vt
