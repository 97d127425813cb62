/*
 * Builds small terminals and turns their state into strings and cells that tests can compare with
 * literals. The screen readers take the terminal's lock themselves and release it before
 * returning. Screen text is made in steps: rows become trimmed lines, trailing empty lines are
 * dropped, and the rest are joined with '|'. Replies come from the collected reports instead of
 * the screen.
 */
#pragma once
// Helpers for screen tests: feed bytes, read the screen back as text lines, replies as bytes.

#include "Support/Utf8.h"
#include "TerminalEngine/Terminal.h"

#include <string>
#include <vector>

namespace ravlen::vt::testing {

inline std::string utf8Of(char32_t cp) {
    std::string out;
    utf8::append(out, cp);
    return out;
}

// View rows as text: empty cells as spaces, trailing blanks trimmed, wide trailers skipped.
inline std::vector<std::string> screenLines(Terminal& terminal) {
    auto access = terminal.lock();
    std::vector<std::string> lines;
    std::vector<Cell> cells;
    for (int row = 0; row < access.rows(); ++row) {
        access.copyRow(row, cells);
        std::string line;
        for (const Cell& cell : cells) {
            // A wide character fills two cells but adds one character, so an index into the line
            // is not a column.
            if (cell.flags & CellFlag::wideTrailer)
                continue;
            line += utf8Of(cell.codepoint == 0 ? U' ' : cell.codepoint);
            if (const CellExtra* extra = access.extra(cell.extra)) {
                for (char32_t mark : extra->combining)
                    line += utf8Of(mark);
            }
        }
        // Spaces that were really printed at the end of a row are trimmed too, so tests can't see
        // them here.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '|';
        out += lines[i];
    }
    return out;
}

// The screen as "row0|row1|..." with trailing empty rows dropped.
inline std::string screenText(Terminal& terminal) {
    auto lines = screenLines(terminal);
    // Empty rows above the last text stay: "||X" means X is on the third row.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return joined(lines);
}

inline std::string cursorText(Terminal& terminal) {
    const CursorState cursor = terminal.lock().cursor();
    return std::to_string(cursor.row + 1) + "," + std::to_string(cursor.column + 1);
}

inline Cell cellAt(Terminal& terminal, int row, int column) {
    auto access = terminal.lock();
    std::vector<Cell> cells;
    access.copyRow(row, cells);
    // A column outside the row throws here instead of reading past the end.
    return cells.at(std::size_t(column));
}

inline std::string replies(Terminal& terminal) {
    std::string bytes;
    for (Report& item : terminal.takeReports()) {
        if (auto* send = std::get_if<report::Send>(&item))
            bytes += send->bytes;
    }
    return bytes;
}

inline TerminalOptions sized(int columns, int rows, int scrollback = 1000) {
    TerminalOptions options;
    options.columns = columns;
    options.rows = rows;
    options.scrollbackLines = scrollback;
    return options;
}

} // namespace ravlen::vt::testing
