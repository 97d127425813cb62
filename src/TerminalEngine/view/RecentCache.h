#pragma once
// A bounded map that keeps what is still in use. Entries live in two generations: when the current one is
// full it becomes the previous one, and what the previous one held is dropped unless it was looked up in
// the meantime, which moves it forward. A screen that keeps meeting new glyphs (a dictionary of CJK
// scrolling by) therefore never pushes out the glyphs every frame draws, as emptying a full cache would.

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>

namespace ravlen {

template <class Key, class Value, class Hash = std::hash<Key>> class RecentCache {
public:
    // At most twice `generationSize` entries are kept.
    explicit RecentCache(std::size_t generationSize) : generationSize_(generationSize) {}

    // The value of `key`, or null. It stays where it is until the next insert() or find().
    Value* find(const Key& key) {
        if (const auto found = current_.find(key); found != current_.end())
            return &found->second;
        const auto old = previous_.find(key);
        if (old == previous_.end())
            return nullptr;
        auto node = previous_.extract(old);
        makeRoom();
        return &current_.insert(std::move(node)).position->second;
    }

    Value& insert(const Key& key, Value value) {
        makeRoom();
        return current_.insert_or_assign(key, std::move(value)).first->second;
    }

    std::size_t size() const { return current_.size() + previous_.size(); }

private:
    void makeRoom() {
        if (current_.size() < generationSize_)
            return;
        previous_ = std::move(current_);
        current_ = {};
    }

    std::size_t generationSize_;
    std::unordered_map<Key, Value, Hash> current_;
    std::unordered_map<Key, Value, Hash> previous_;
};

} // namespace ravlen
