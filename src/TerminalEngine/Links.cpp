#include "TerminalEngine/Emulator.h"

#include "Support/Regex.h"

#include <algorithm>

namespace ravlen::vt {

namespace {

const Regex* urlPattern() {
    static const auto compiled =
        Regex::compile(R"((?:https?|ftp|file)://[^\s<>"'`]+|mailto:[^\s<>"'`]+)", RegexOptions{});
    return compiled.ok() ? &compiled.value() : nullptr;
}

// Sentence punctuation right after a URL is not part of it; a closing bracket is only when the URL
// opened one.
std::size_t trimmedUrlEnd(std::string_view url) {
    std::size_t end = url.size();
    while (end > 0) {
        const char last = url[end - 1];
        if (last == '.' || last == ',' || last == ';' || last == ':' || last == '!' || last == '?') {
            --end;
            continue;
        }
        if (last == ')' || last == ']' || last == '}') {
            const char open = last == ')' ? '(' : last == ']' ? '[' : '{';
            const std::string_view head = url.substr(0, end);
            if (std::count(head.begin(), head.end(), open) < std::count(head.begin(), head.end(), last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}

std::vector<std::pair<std::int64_t, ColumnSpan>> spansOf(BufferRange range, int columns) {
    std::vector<std::pair<std::int64_t, ColumnSpan>> spans;
    for (std::int64_t line = range.start.line; line <= range.end.line; ++line) {
        const int begin = line == range.start.line ? range.start.column : 0;
        const int end = line == range.end.line ? range.end.column : columns;
        if (end > begin)
            spans.push_back({line, ColumnSpan{begin, end}});
    }
    return spans;
}

} // namespace

std::optional<Link> Emulator::linkAt(BufferPoint point) const {
    const auto index = indexOfLine(point.line);
    if (!index || point.column < 0 || point.column >= columns_)
        return std::nullopt;
    std::vector<Cell> scratch;
    const Cell* cells = bufferLine(*index, scratch);
    int column = point.column;
    if ((cells[column].flags & CellFlag::wideTrailer) && column > 0)
        --column;
    const std::int64_t base = firstLineNumber();
    const int first = logicalLineStart(*index);
    const int last = logicalLineEnd(*index);

    // An OSC 8 hyperlink: every cell of the logical line that carries it.
    const CellExtra* extra = extras_.get(cells[column].extra);
    if (extra && extra->hyperlinkId != 0) {
        const std::uint32_t id = extra->hyperlinkId;
        const Hyperlink* hyperlink = extras_.hyperlink(id);
        if (!hyperlink)
            return std::nullopt;
        Link link{hyperlink->uri, hyperlink->params, true, {}};
        for (int line = first; line <= last; ++line) {
            const Cell* row = bufferLine(line, scratch);
            int begin = -1;
            for (int c = 0; c <= columns_; ++c) {
                const CellExtra* cellExtra = c < columns_ ? extras_.get(row[c].extra) : nullptr;
                const bool inside = cellExtra && cellExtra->hyperlinkId == id;
                if (inside && begin < 0)
                    begin = c;
                if (!inside && begin >= 0) {
                    link.cells.push_back({base + line, ColumnSpan{begin, c}});
                    begin = -1;
                }
            }
        }
        return link;
    }

    // A URL in the text.
    const Regex* pattern = urlPattern();
    if (!pattern)
        return std::nullopt;
    LogicalText text;
    logicalText(first, last, text, true);
    auto found = pattern->findAll(text.text, 64);
    if (!found)
        return std::nullopt;
    const BufferPoint target{point.line, column};
    for (const RegexMatch& match : *found) {
        const std::size_t end =
            match.begin +
            trimmedUrlEnd(std::string_view(text.text).substr(match.begin, match.end - match.begin));
        const BufferRange range{text.pointAtOffset(match.begin, false), text.pointAtOffset(end, true)};
        if (target >= range.start && target < range.end) {
            return Link{
                text.text.substr(match.begin, end - match.begin), {}, false, spansOf(range, columns_)};
        }
    }
    return std::nullopt;
}

} // namespace ravlen::vt
