#include "SSHKit/SSHWildcard.h"

#include "Support/Utf8.h"

#include <algorithm>
#include <vector>

namespace ravlen::SSHWildcard {
namespace {

// The matcher over any sequence of characters: bytes for plain ASCII, grapheme clusters otherwise.
template <class Characters, class IsStar, class IsAny>
bool matchesCharacters(const Characters& wanted, const Characters& given, IsStar isStar, IsAny isAny) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t starAt = std::string_view::npos; // pattern index of the last star seen
    std::size_t starText = 0;                    // text index that star was last tried at
    while (t < given.size()) {
        if (p < wanted.size() && isStar(wanted[p])) {
            starAt = p++;
            starText = t;
        } else if (p < wanted.size() && (isAny(wanted[p]) || wanted[p] == given[t])) {
            ++p;
            ++t;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1; // let the star take one more character
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < wanted.size() && isStar(wanted[p]))
        ++p;
    return p == wanted.size();
}

// In ASCII every byte is a user-perceived character of its own, except CR LF, which is one.
bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

// A piece of a pattern without stars, "?" standing for any byte, laid over the text at `at`.
bool pieceFits(std::string_view piece, std::string_view text, std::size_t at) {
    for (std::size_t index = 0; index < piece.size(); ++index) {
        if (piece[index] != '?' && piece[index] != text[at + index])
            return false;
    }
    return true;
}

// Where the piece first fits in the text, or npos. A piece's longest run without "?" is looked for as
// plain text, which the library does by its fastest means.
std::size_t findPiece(std::string_view piece, std::string_view text) {
    if (piece.size() > text.size())
        return std::string_view::npos;
    std::size_t runAt = 0;
    std::size_t runSize = 0;
    for (std::size_t at = 0; at < piece.size();) {
        const std::size_t end = std::min(piece.find('?', at), piece.size());
        if (end - at > runSize) {
            runAt = at;
            runSize = end - at;
        }
        at = end + 1;
    }
    if (runSize == 0)
        return 0; // only question marks: any place of the right length
    const std::string_view run = piece.substr(runAt, runSize);
    const std::size_t last = text.size() - piece.size(); // the last place the piece can begin
    for (std::size_t from = runAt; from <= last + runAt;) {
        const std::size_t found = text.find(run, from);
        if (found == std::string_view::npos || found > last + runAt)
            return std::string_view::npos;
        if (pieceFits(piece, text, found - runAt))
            return found - runAt;
        from = found + 1;
    }
    return std::string_view::npos;
}

} // namespace

bool matchesBytes(std::string_view pattern, std::string_view text) {
    const std::size_t firstStar = pattern.find('*');
    if (firstStar == std::string_view::npos)
        return pattern.size() == text.size() && pieceFits(pattern, text, 0);
    // The pieces before the first star and after the last are bound to the text's ends; each piece
    // between them goes at its leftmost place after the one before, which leaves the most room for the
    // rest.
    const std::size_t lastStar = pattern.rfind('*');
    const std::string_view head = pattern.substr(0, firstStar);
    const std::string_view tail = pattern.substr(lastStar + 1);
    if (head.size() + tail.size() > text.size() || !pieceFits(head, text, 0) ||
        !pieceFits(tail, text, text.size() - tail.size()))
        return false;
    std::string_view rest = text.substr(head.size(), text.size() - head.size() - tail.size());
    for (std::size_t at = firstStar + 1; at < lastStar;) {
        const std::size_t star = pattern.find('*', at);
        const std::string_view piece = pattern.substr(at, star - at);
        at = star + 1;
        const std::size_t found = findPiece(piece, rest);
        if (found == std::string_view::npos)
            return false;
        rest.remove_prefix(found + piece.size());
    }
    return true;
}

bool matches(std::string_view pattern, std::string_view text) {
    // Host names are nearly always ASCII: matched in place, without splitting into clusters.
    if (isPlainAscii(pattern) && isPlainAscii(text)) {
        return matchesCharacters(
            pattern, text, [](char c) { return c == '*'; }, [](char c) { return c == '?'; });
    }
    return matchesCharacters(
        utf8::graphemeClusters(pattern), utf8::graphemeClusters(text),
        [](std::string_view c) { return c == "*"; }, [](std::string_view c) { return c == "?"; });
}

} // namespace ravlen::SSHWildcard
