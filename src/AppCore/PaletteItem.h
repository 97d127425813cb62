#pragma once
// One entry of the command palette and how a list of them is ranked against the typed query.

#include "AppCore/Fuzzy.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct PaletteItem {
    std::string id;    // unique within one list; its prefix names the source ("action.", "goto.", ...)
    std::string title; // the only text the query is matched against
    std::string subtitle;
    std::string shortcut; // a chord's symbolic text, empty without one
    std::string icon;     // a symbol name
    std::function<void()> run;
    // The title as the ranking scores it, once prepared (PaletteRanking::prepare); shared by the copies.
    std::shared_ptr<const Fuzzy::Title> cut;
};

namespace PaletteRanking {

inline constexpr std::size_t maximumRows = 60;

// An empty query: the first rows in list order, unscored. Otherwise the entries whose titles match,
// best first, equal scores in list order, at most `maximumRows`. A query of spaces is scored too.
std::vector<PaletteItem> ranked(const std::vector<PaletteItem>& items, std::string_view query);

// Cuts the titles of the entries that have no cut yet, for every ranking after: on the thread that made
// the entries, for a long host list another one.
void prepare(std::vector<PaletteItem>& items);

} // namespace PaletteRanking

} // namespace ravlen
