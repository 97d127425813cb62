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

// A character that can neither be part of a URL nor touch one without ending it: the complement of
// the URL pattern's character class, in the same dialect.
const Regex* delimiterPattern() {
    static const auto compiled = Regex::compile(R"([\s<>"'`])", RegexOptions{});
    return compiled.ok() ? &compiled.value() : nullptr;
}

} // namespace

// A hover asks for the link under the pointer on every move, under the terminal lock, and one
// wrapped line can fill the whole scrollback. So only the rows within linkReachCells cells of the
// pointer's row are looked at: a link of up to that many cells is always found, a longer one may
// not be, and the cost never grows with the line or the scrollback.
Emulator::LinkWindow Emulator::linkWindow(int index) const {
    const int reachRows = (linkReachCells + columns_ - 1) / columns_;
    LinkWindow window{index, index, false, false};
    while (window.first > 0 && bufferLineWrapped(window.first - 1)) {
        if (index - window.first == reachRows) {
            window.cutBefore = true;
            break;
        }
        --window.first;
    }
    const int count = bufferLineCount();
    while (window.last + 1 < count && bufferLineWrapped(window.last)) {
        if (window.last - index == reachRows) {
            window.cutAfter = true;
            break;
        }
        ++window.last;
    }
    return window;
}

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
    const LinkWindow window = linkWindow(*index);

    // An OSC 8 hyperlink: every cell of the window that carries it.
    const CellExtra* extra = extras_.get(cells[column].extra);
    if (extra && extra->hyperlinkId != 0) {
        const std::uint32_t id = extra->hyperlinkId;
        const Hyperlink* hyperlink = extras_.hyperlink(id);
        if (!hyperlink)
            return std::nullopt;
        Link link{hyperlink->uri, hyperlink->params, true, {}};
        for (int line = window.first; line <= window.last; ++line) {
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
    const Regex* delimiter = delimiterPattern();
    if (!pattern || !delimiter)
        return std::nullopt;
    LogicalText text;
    logicalText(window.first, window.last, text, true);
    const BufferPoint target{point.line, column};
    // Where the window starts inside the line, a URL that begins before the first delimiter may have
    // begun before the window.
    std::size_t firstWhole = 0;
    if (window.cutBefore) {
        const auto found = delimiter->search(text.text);
        if (!found || !*found)
            return std::nullopt;
        firstWhole = (*found)->end;
    }
    std::size_t from = firstWhole;
    while (from < text.text.size()) {
        const auto found = pattern->search(text.text, from);
        if (!found || !*found)
            return std::nullopt;
        const RegexMatch& match = **found;
        // The pattern's class runs to the window's end: the URL may go on beyond it.
        if (window.cutAfter && match.end == text.text.size())
            return std::nullopt;
        const std::size_t end =
            match.begin +
            trimmedUrlEnd(std::string_view(text.text).substr(match.begin, match.end - match.begin));
        const BufferRange range{text.pointAtOffset(match.begin, false), text.pointAtOffset(end, true)};
        if (target < range.start)
            return std::nullopt;
        if (target < range.end) {
            return Link{
                text.text.substr(match.begin, end - match.begin), {}, false, spansOf(range, columns_)};
        }
        from = match.end;
    }
    return std::nullopt;
}

} // namespace ravlen::vt
