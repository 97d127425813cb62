#pragma once
// Positions in the buffer and the records of selection, search, links and mouse input.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravlen::vt {

// A cell in the active buffer. `line` is a stable line number: it names the same line while the line
// scrolls from the screen into the scrollback, and only changes meaning when the line is dropped
// (scrollback limit, clear), on a resize that reflows, or when the buffer switches.
struct BufferPoint {
    std::int64_t line = 0;
    int column = 0;
    bool operator==(const BufferPoint&) const = default;
    auto operator<=>(const BufferPoint&) const = default;
};

// Cells from `start` to `end`, `end` exclusive (same line, column one past the last cell) or the
// last cell's successor.
struct BufferRange {
    BufferPoint start;
    BufferPoint end;
    bool operator==(const BufferRange&) const = default;
};

// Columns [begin, end) of one row.
struct ColumnSpan {
    int begin = 0;
    int end = 0;
    bool operator==(const ColumnSpan&) const = default;
};

enum class SelectionMode : std::uint8_t { character, word, line };

struct SearchOptions {
    bool caseSensitive = false;
    bool regularExpression = false;
    bool operator==(const SearchOptions&) const = default;
};

enum class SearchStatus : std::uint8_t {
    found,
    notFound,
    emptyQuery,     // the highlight was cleared
    invalidPattern, // the regular expression does not compile
    failed,         // the matcher gave up (match limit): not the same as "no match"
};

struct SearchResult {
    SearchStatus status = SearchStatus::notFound;
    std::optional<BufferRange> match; // the new current match when found
    std::string message;              // the matcher's message for invalidPattern / failed
    bool operator==(const SearchResult&) const = default;
};

// The current match's number among all matches in reading order, and the total, both counted up to
// the limit.
struct SearchSummary {
    int current = 0;                 // 1-based; 0 when there is no current match
    int total = 0;                   // at most the limit
    bool currentBeyondLimit = false; // the current match comes after the limit-th match
    bool totalReachedLimit = false;  // counting stopped at the limit
    bool operator==(const SearchSummary&) const = default;
    // "3/17", "3/1000+", "1000+/1000+"; "No results" when total is 0.
    std::string text(int limit = 1000) const;
};

// A link under the pointer: an OSC 8 hyperlink or a URL found in the text.
struct Link {
    std::string uri;
    std::string params;                                     // OSC 8 parameters; empty for a detected URL
    bool isHyperlink = false;                               // true for OSC 8
    std::vector<std::pair<std::int64_t, ColumnSpan>> cells; // (line, columns) for hover underline
    bool operator==(const Link&) const = default;
};

enum class MouseButton : std::uint8_t {
    none,
    left,
    middle,
    right,
    wheelUp,
    wheelDown,
    wheelLeft,
    wheelRight
};
enum class MouseAction : std::uint8_t { press, release, motion };

// A mouse event in cell coordinates of the view (0-based view row and column of the visible grid);
// the engine reports it at the screen row shown there.
struct MouseEvent {
    MouseAction action = MouseAction::press;
    MouseButton button = MouseButton::left; // for motion: the button held, or none
    int column = 0;
    int row = 0;
    bool shift = false;
    bool alt = false;
    bool control = false;
    bool operator==(const MouseEvent&) const = default;
};

} // namespace ravlen::vt
