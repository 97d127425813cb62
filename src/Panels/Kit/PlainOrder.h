#pragma once
// The panels' text order and filter. Order: both texts in NFC, then by code point, case mattering ("B"
// before "a", "item10" before "item9"), equal texts keeping their order. Filter: a text contains a query
// when the query's case-folded NFC form is found in the text's.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::PlainOrder {

bool less(std::string_view left, std::string_view right);

// Sorts `items` by `key` in plain order; items with equal keys keep their order.
template <class Item, class Key> void sort(std::vector<Item>& items, Key key) {
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item& left, const Item& right) { return less(key(left), key(right)); });
}

// True for an empty query.
bool contains(std::string_view text, std::string_view query);

} // namespace ravlen::PlainOrder
