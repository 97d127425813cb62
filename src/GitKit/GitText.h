#pragma once
// Splitting git's machine-readable output.

#include <string_view>
#include <vector>

namespace ravlen::gittext {

// Splits at `separator` at most `maxSplits` times, keeping empty parts; the last part holds
// the rest, separators included.
inline std::vector<std::string_view> split(std::string_view text, char separator,
                                           std::size_t maxSplits = std::string_view::npos) {
    std::vector<std::string_view> parts;
    while (parts.size() < maxSplits) {
        const std::size_t at = text.find(separator);
        if (at == std::string_view::npos)
            break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    parts.push_back(text);
    return parts;
}

} // namespace ravlen::gittext
