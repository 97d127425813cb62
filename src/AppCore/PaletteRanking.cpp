/*
 * Ranks palette entries by fuzzy score, using the prepared title where an entry has one and the
 * plain title otherwise.
 */
#include "AppCore/Fuzzy.h"
#include "AppCore/PaletteItem.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace ravlen::PaletteRanking {

std::vector<PaletteItem> ranked(const std::vector<PaletteItem>& items, std::string_view query) {
    if (query.empty())
        return {items.begin(),
                items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), maximumRows))};
    // Points into `items`, which stays unchanged during the call; only the rows returned are
    // copied.
    std::vector<std::pair<int, const PaletteItem*>> scored;
    const Fuzzy::Query prepared(query);
    for (const PaletteItem& item : items) {
        const std::optional<int> score = item.cut ? prepared.score(*item.cut) : prepared.score(item.title);
        if (score)
            scored.emplace_back(*score, &item);
    }
    // Stability keeps equal scores in list order, which a plain sort would not promise.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& left, const auto& right) { return left.first > right.first; });
    std::vector<PaletteItem> result;
    for (std::size_t index = 0; index < scored.size() && index < maximumRows; ++index)
        result.push_back(*scored[index].second);
    return result;
}

void prepare(std::vector<PaletteItem>& items) {
    for (PaletteItem& item : items) {
        // An existing cut is kept, so preparing again costs little; a title changed afterwards
        // would still be scored by its old cut.
        if (!item.cut)
            item.cut = std::make_shared<const Fuzzy::Title>(item.title);
    }
}

} // namespace ravlen::PaletteRanking
