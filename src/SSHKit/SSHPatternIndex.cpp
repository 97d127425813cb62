#include "SSHKit/SSHPatternIndex.h"

#include "SSHKit/SSHWildcard.h"

#include <algorithm>

namespace ravlen {
namespace {

constexpr std::size_t noShorterKey = static_cast<std::size_t>(-1);

std::size_t commonPrefixLength(std::string_view left, std::string_view right) {
    const auto differ = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    return static_cast<std::size_t>(differ.first - left.begin());
}

} // namespace

void SSHPatternIndex::KeyTable::add(std::string key, Filed filed) {
    items_.emplace_back(std::move(key), filed);
}

void SSHPatternIndex::KeyTable::finish() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    keys_.clear();
    // The keys seen so far that the current key begins with, shortest first. In key order every key
    // between a key and a longer one beginning with it begins with it too, so none is dropped early.
    std::vector<std::size_t> beginnings;
    for (std::size_t first = 0; first < items_.size();) {
        const std::string& key = items_[first].first;
        std::size_t end = first + 1;
        while (end < items_.size() && items_[end].first == key)
            ++end;
        while (!beginnings.empty() && !key.starts_with(items_[keys_[beginnings.back()].first].first))
            beginnings.pop_back();
        keys_.push_back({first, end, beginnings.empty() ? noShorterKey : beginnings.back()});
        beginnings.push_back(keys_.size() - 1);
        first = end;
    }
}

template <class Visit>
void SSHPatternIndex::KeyTable::forEachKeyStarting(std::string_view text, Visit visit) const {
    // Every key the text begins with sorts at or before it, and begins the greatest key that does: so
    // they are that key's shorter keys, as far as the text and that key agree.
    const auto after =
        std::upper_bound(keys_.begin(), keys_.end(), text, [this](std::string_view value, const Key& key) {
            return value < std::string_view(items_[key.first].first);
        });
    if (after == keys_.begin())
        return;
    std::size_t at = static_cast<std::size_t>(after - keys_.begin()) - 1;
    const std::size_t agreed = commonPrefixLength(items_[keys_[at].first].first, text);
    for (; at != noShorterKey; at = keys_[at].shorter) {
        const Key& key = keys_[at];
        if (items_[key.first].first.size() > agreed)
            continue;
        for (std::size_t item = key.first; item < key.end; ++item)
            visit(items_[item].second);
    }
}

void SSHPatternIndex::add(std::string_view pattern, std::size_t run) {
    const std::size_t firstWildcard = pattern.find_first_of("*?");
    const std::size_t lastWildcard = pattern.find_last_of("*?");
    const std::string_view prefix = pattern.substr(0, firstWildcard);
    const std::string_view suffix =
        lastWildcard == std::string_view::npos ? pattern : pattern.substr(lastWildcard + 1);
    if (!prefix.empty() && prefix.size() >= suffix.size())
        prefixes_.add(std::string(prefix), {pattern, run});
    else if (!suffix.empty())
        suffixes_.add(std::string(suffix.rbegin(), suffix.rend()), {pattern, run});
    else
        unanchored_.push_back({pattern, run});
}

void SSHPatternIndex::finish() {
    prefixes_.finish();
    suffixes_.finish();
}

void SSHPatternIndex::appendMatchingRuns(std::string_view alias, std::vector<std::size_t>& runs) const {
    const auto test = [&](const Filed& filed) {
        if (SSHWildcard::matchesBytes(filed.pattern, alias))
            runs.push_back(filed.run);
    };
    prefixes_.forEachKeyStarting(alias, test);
    if (!suffixes_.empty()) {
        const std::string reversed(alias.rbegin(), alias.rend());
        suffixes_.forEachKeyStarting(reversed, test);
    }
    for (const Filed& filed : unanchored_)
        test(filed);
}

} // namespace ravlen
