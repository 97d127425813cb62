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
    std::vector<std::string> result;
    for (const std::string_view cluster : utf8::graphemeClusters(folded))
        result.emplace_back(cluster);
    return result;
}

bool startsWord(const std::vector<std::string>& text, std::size_t index) {
    return index == 0 || text[index - 1] == " " || text[index - 1] == ":";
}

} // namespace

std::optional<int> score(std::string_view query, std::string_view text) {
    if (query.empty())
        return 0;
    const std::vector<std::string> wanted = characters(query);
    const std::vector<std::string> candidate = characters(text);
    int total = 0;
    int run = 0;
    std::size_t position = 0;
    for (const std::string& character : wanted) {
        if (position >= candidate.size())
            return std::nullopt;
        const auto match =
            std::find(candidate.begin() + static_cast<std::ptrdiff_t>(position), candidate.end(), character);
        if (match == candidate.end())
            return std::nullopt;
        const auto index = static_cast<std::size_t>(match - candidate.begin());
        const auto gap = static_cast<int>(index - position);
        run = gap == 0 ? run + 1 : 0;
        total += 10 + 6 * run - std::min(gap, 8);
        if (startsWord(candidate, index))
            total += 8;
        position = index + 1;
    }
    return total - static_cast<int>(candidate.size() / 8);
}

} // namespace ravlen::Fuzzy
