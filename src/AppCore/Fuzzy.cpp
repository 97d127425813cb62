/*
 * Scores titles against a typed query by walking the query's characters through the title from
 * left to right. Query and Title each do their folding and splitting once, in their constructors,
 * so scoring only compares. A plain title is scored directly on its bytes; any other is first cut
 * into views at its stored ends. Both ways run through the same scoring template, so they follow
 * the same rules.
 */
#include "AppCore/Fuzzy.h"

#include "Support/Utf8.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ravlen::Fuzzy {

namespace {

// Lower-casing may decompose a character, so the text is composed again before it is cut into
// user-perceived characters; equal clusters are then canonically equal.
std::vector<std::string> characters(std::string_view text) {
    const std::string folded = utf8::nfc(utf8::lowercased(utf8::nfc(text)));
    // The clusters are copied because they are views into the local folded text.
    std::vector<std::string> result;
    for (const std::string_view cluster : utf8::graphemeClusters(folded))
        result.emplace_back(cluster);
    return result;
}

// A text of printable ASCII (no CR, which joins a following LF into one character) is its own characters,
// one byte each, and lower-cases byte by byte: the common title is scored without being split.
bool isPlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

bool same(char character, const std::string& wanted) {
    return wanted.size() == 1 && wanted.front() == character;
}

bool same(std::string_view character, const std::string& wanted) {
    return character == wanted;
}

bool isWordBreak(char character) {
    return character == ' ' || character == ':';
}

bool isWordBreak(std::string_view character) {
    return character == " " || character == ":";
}

// Candidate is a string for plain titles and a vector of views for others; the overloads of same
// and isWordBreak fit either element type.
template <class Candidate>
std::optional<int> scoreCharacters(const std::vector<std::string>& wanted, const Candidate& candidate) {
    int total = 0;
    int run = 0;
    std::size_t position = 0;
    for (const std::string& character : wanted) {
        if (position >= candidate.size())
            return std::nullopt;
        const auto match =
            std::find_if(candidate.begin() + static_cast<std::ptrdiff_t>(position), candidate.end(),
                         [&](const auto& given) { return same(given, character); });
        if (match == candidate.end())
            return std::nullopt;
        const auto index = static_cast<std::size_t>(match - candidate.begin());
        const auto gap = static_cast<int>(index - position);
        run = gap == 0 ? run + 1 : 0;
        // For "gs" in "git status", g has no gap and a run of 1, so 16, plus 8 at the start; s has
        // a gap of 3 and no run, so 7, plus 8 after the space. That makes 39, less 10 / 8 = 1 for
        // length: 38.
        total += 10 + 6 * run - std::min(gap, 8);
        // Testing for index 0 first keeps index - 1 from wrapping around.
        if (index == 0 || isWordBreak(candidate[index - 1]))
            total += 8;
        position = index + 1;
    }
    return total - static_cast<int>(candidate.size() / 8);
}

} // namespace

std::optional<int> score(std::string_view query, std::string_view text) {
    return Query(query).score(text);
}

Query::Query(std::string_view query) : characters_(characters(query)) {}

std::optional<int> Query::score(std::string_view text) const {
    if (characters_.empty())
        return 0;
    return score(Title(text));
}

std::optional<int> Query::score(const Title& title) const {
    if (characters_.empty())
        return 0;
    if (title.plain_)
        return scoreCharacters(characters_, title.folded_);
    // These views point into the title's own text and serve only this call.
    std::vector<std::string_view> cut;
    cut.reserve(title.ends_.size());
    std::uint32_t begin = 0;
    for (const std::uint32_t end : title.ends_) {
        cut.push_back(std::string_view(title.folded_).substr(begin, end - begin));
        begin = end;
    }
    return scoreCharacters(characters_, cut);
}

Title::Title(std::string_view text) : plain_(isPlainAscii(text)) {
    if (plain_) {
        folded_ = text;
        for (char& c : folded_)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return;
    }
    folded_ = utf8::nfc(utf8::lowercased(utf8::nfc(text)));
    // Each end is a byte offset into folded_, not a pointer, so it stays valid when the Title is
    // copied or moved.
    for (const std::string_view cluster : utf8::graphemeClusters(folded_))
        ends_.push_back(static_cast<std::uint32_t>(cluster.data() + cluster.size() - folded_.data()));
}

} // namespace ravlen::Fuzzy
