#include "GitKit/GitConfigListing.h"

#include <algorithm>
#include <array>

namespace ravlen::gitconfig {
namespace {

constexpr std::array<std::string_view, 5> knownScopes{"system", "global", "local", "worktree", "command"};

// git prints a key as "section.variable" or "section.subsection.variable": the section and the
// variable are never empty and hold no blank, the subsection may hold anything but a line break.
bool isKey(std::string_view key) {
    const auto firstDot = key.find('.');
    const auto lastDot = key.rfind('.');
    if (firstDot == std::string_view::npos || firstDot == 0 || lastDot + 1 == key.size())
        return false;
    const auto plain = [](char c) { return c > ' ' && c != 0x7f; };
    return std::all_of(key.begin(), key.begin() + static_cast<long>(firstDot), plain) &&
           std::all_of(key.begin() + static_cast<long>(lastDot) + 1, key.end(), plain);
}

} // namespace

std::optional<std::string_view> originFile(std::string_view origin) {
    if (!origin.starts_with("file:") || origin.size() == 5)
        return std::nullopt;
    return origin.substr(5);
}

std::optional<std::vector<ListedEntry>> parseListing(std::string_view listing) {
    std::vector<ListedEntry> entries;
    // Each entry is three NUL-terminated fields: scope, origin, then the key with its value after
    // a line break (no line break when the key has no value).
    std::array<std::string_view, 3> fields;
    std::size_t field = 0;
    while (!listing.empty()) {
        const auto end = listing.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt; // cut short
        fields[field] = listing.substr(0, end);
        listing.remove_prefix(end + 1);
        if (++field < fields.size())
            continue;
        field = 0;
        const auto [scope, origin, item] = fields;
        if (std::find(knownScopes.begin(), knownScopes.end(), scope) == knownScopes.end())
            return std::nullopt;
        if (!originFile(origin) && origin != "command line:")
            return std::nullopt;
        const auto lineBreak = item.find('\n');
        const std::string_view key = item.substr(0, lineBreak);
        if (!isKey(key))
            return std::nullopt;
        std::optional<std::string> value;
        if (lineBreak != std::string_view::npos)
            value = std::string(item.substr(lineBreak + 1));
        entries.push_back({std::string(scope), std::string(origin), std::string(key), std::move(value)});
    }
    if (field != 0)
        return std::nullopt;
    return entries;
}

} // namespace ravlen::gitconfig
