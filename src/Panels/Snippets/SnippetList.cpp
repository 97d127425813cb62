/*
 * Computes filtered, sorted and edited lists without touching stored state: each function returns
 * a new value, and the caller has to store the result for an edit to take effect.
 */
#include "Panels/Snippets/SnippetList.h"

#include "Panels/Kit/AbbreviatedDate.h"
#include "Panels/Kit/PlainOrder.h"

#include <algorithm>

namespace ravlen::SnippetList {

std::vector<Snippet> shown(const std::vector<Snippet>& snippets, std::string_view filter) {
    std::vector<Snippet> passing;
    for (const Snippet& snippet : snippets) {
        if (PlainOrder::contains(snippet.name, filter) || PlainOrder::contains(snippet.templateText, filter))
            passing.push_back(snippet);
    }
    PlainOrder::sort(passing, [](const Snippet& snippet) -> const std::string& { return snippet.name; });
    // Being stable, the partition keeps the name order within both groups: a starred, b, c, d
    // starred becomes a, d, b, c.
    std::stable_partition(passing.begin(), passing.end(),
                          [](const Snippet& snippet) { return snippet.isFavorite; });
    return passing;
}

std::vector<Snippet> saved(std::vector<Snippet> snippets, const Snippet& copy) {
    // Removal comes before the emptiness check, so saving an existing snippet with its name
    // cleared removes it from the list.
    snippets = deleted(std::move(snippets), copy.id);
    if (!copy.name.empty() && !copy.templateText.empty())
        snippets.push_back(copy);
    return snippets;
}

std::vector<Snippet> deleted(std::vector<Snippet> snippets, const Uuid& id) {
    std::erase_if(snippets, [&](const Snippet& snippet) { return snippet.id == id; });
    return snippets;
}

std::vector<HistoryEntry> historyRows(const std::vector<HistoryEntry>& matches) {
    // With 55 matches 40 are kept, and the reverse iterators yield indexes 54 down to 15; with
    // fewer than 40 all are returned.
    const std::size_t kept = std::min(matches.size(), historyRowLimit);
    return std::vector<HistoryEntry>(matches.rbegin(), matches.rbegin() + static_cast<std::ptrdiff_t>(kept));
}

std::string historyDetail(const HistoryEntry& entry) {
    return entry.source + " \u00B7 " + AbbreviatedDate::text(entry.date);
}

} // namespace ravlen::SnippetList
