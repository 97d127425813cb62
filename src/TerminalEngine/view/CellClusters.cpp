/*
 * Gathers neighbouring cells of a row into one cluster of text and decides whether it is shown as
 * emoji. clusterAt starts with one cell and asks joins about each following character, stepping by
 * cell width so that the second half of a wide cell is passed over; presentsAsEmoji then judges
 * the finished text.
 */
#include "TerminalEngine/view/CellClusters.h"

#include "Support/Utf8.h"

namespace ravlen {
namespace {

constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t textPresentation = 0xFE0E;
constexpr char32_t emojiPresentation = 0xFE0F;

bool isRegionalIndicator(char32_t codepoint) {
    return codepoint >= 0x1F1E6 && codepoint <= 0x1F1FF;
}

bool isEmojiModifier(char32_t codepoint) {
    return codepoint >= 0x1F3FB && codepoint <= 0x1F3FF;
}

void appendCell(std::u32string& text, const RowSnapshot& row, int column) {
    const vt::Cell& cell = row.cells[static_cast<std::size_t>(column)];
    text += cell.codepoint;
    if (const vt::CellExtra* extra = cell.extra ? row.extraAt(column) : nullptr)
        text += extra->combining;
}

// Whether the character of the next cell belongs to the cluster `text` so far.
bool joins(const std::u32string& text, char32_t next) {
    if (next == 0)
        return false;
    if (text.back() == zeroWidthJoiner)
        return true;
    const char32_t base = text.front();
    // The size test admits one modifier, directly after a bare pictograph; once the text is
    // longer, only a trailing joiner lets more cells in.
    if (isEmojiModifier(next))
        return text.size() == 1 && utf8::isExtendedPictographic(base);
    // Regional indicators pair up from the left: a flag is two of them, the next two another flag.
    return text.size() == 1 && isRegionalIndicator(base) && isRegionalIndicator(next);
}

} // namespace

CellCluster clusterAt(const RowSnapshot& row, int column) {
    CellCluster cluster;
    const int columns = static_cast<int>(row.cells.size());
    appendCell(cluster.text, row, column);
    const int baseWidth = row.cells[static_cast<std::size_t>(column)].width();
    cluster.cellsWide = baseWidth;
    int next = column + baseWidth;
    while (next < columns && joins(cluster.text, row.cells[static_cast<std::size_t>(next)].codepoint)) {
        const int width = row.cells[static_cast<std::size_t>(next)].width();
        // A cell of no width would not move next forward, and the loop would not end.
        if (width == 0)
            break;
        appendCell(cluster.text, row, next);
        cluster.cellsWide += width;
        next += width;
    }
    cluster.emoji = presentsAsEmoji(cluster.text, baseWidth);
    return cluster;
}

bool presentsAsEmoji(std::u32string_view cluster, int baseWidth) {
    // The text selector is tested first, so it wins even over an emoji selector or a wide base.
    if (cluster.empty() || cluster.find(textPresentation) != std::u32string_view::npos)
        return false;
    if (cluster.find(emojiPresentation) != std::u32string_view::npos)
        return true;
    const char32_t base = cluster.front();
    // A lone regional indicator is not a flag and stays text.
    if (isRegionalIndicator(base))
        return cluster.size() > 1 && isRegionalIndicator(cluster[1]);
    if (!utf8::isExtendedPictographic(base))
        return false;
    return baseWidth == 2 || cluster.find(zeroWidthJoiner) != std::u32string_view::npos ||
           (cluster.size() > 1 && isEmojiModifier(cluster[1]));
}

} // namespace ravlen
