#pragma once
// Objects that every view with the same settings shares, held here only weakly: an object goes with the
// last view that uses it. GUI thread only, as the views.

#include <algorithm>
#include <memory>
#include <vector>

namespace ravlen {

// The live object of `known` that `matches`, or a new one from `make`, remembered from then on.
template <class T, class Matches, class Make>
std::shared_ptr<T> sharedInstance(std::vector<std::weak_ptr<T>>& known, Matches matches, Make make) {
    std::erase_if(known, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
    for (const std::weak_ptr<T>& entry : known) {
        std::shared_ptr<T> instance = entry.lock();
        if (matches(*instance))
            return instance;
    }
    std::shared_ptr<T> made = make();
    known.push_back(made);
    return made;
}

} // namespace ravlen
