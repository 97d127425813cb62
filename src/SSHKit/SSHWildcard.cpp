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

} // namespace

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
