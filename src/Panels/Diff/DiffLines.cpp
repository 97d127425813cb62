/*
 * Cuts a diff's text into rows and gives each row a kind and a colour from its first characters
 * alone.
 */
#include "Panels/Diff/DiffLines.h"

#include "Panels/Kit/PanelPalette.h"

namespace ravlen::DiffLines {

// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> rows(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (lines.size() < maximumRows) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // For "a\n" this sets start to 2, the text's size; the next search finds nothing and
        // substr(2) yields the final empty row.
        start = end + 1;
    }
    return lines;
}

Kind kindOf(std::string_view line) {
    // "+x" is added, but "+++ b/a.txt" is plain, as is a "---" line.
    if (line.starts_with('+') && !line.starts_with("+++"))
        return Kind::added;
    if (line.starts_with('-') && !line.starts_with("---"))
        return Kind::removed;
    if (line.starts_with("@@"))
        return Kind::hunk;
    return Kind::plain;
}

QColor colour(Kind kind, const WindowColours& palette) {
    switch (kind) {
    case Kind::added:
        return statusColour(palette, StatusTone::added);
    case Kind::removed:
        return statusColour(palette, StatusTone::removed);
    case Kind::hunk:
        return palette.accent();
    case Kind::plain:
        break;
    }
    return palette.primary();
}

} // namespace ravlen::DiffLines
