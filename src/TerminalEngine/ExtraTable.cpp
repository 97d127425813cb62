#include "TerminalEngine/ExtraTable.h"

#include <algorithm>
#include <functional>

namespace ravlen::vt {

namespace {

constexpr std::size_t initialSlots = 64;

// The indexes below mask the low bits of a hash: fold the well-mixed high ones into them.
std::size_t foldHash(std::uint64_t hash) {
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return std::size_t(hash ^ (hash >> 32));
}

// The indexes are open addressing, probed linearly: ids, 0 for a free slot, a power of two in size
// and never more than half full, so a probe ends soon at a free slot.
template <typename Id, typename Matches>
Id findInIndex(const std::vector<Id>& slots, std::size_t hash, Matches matches) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        if (matches(slots[slot]))
            return slots[slot];
    }
    return 0;
}

template <typename Id> void placeInIndex(std::vector<Id>& slots, std::size_t hash, Id id) {
    const std::size_t mask = slots.size() - 1;
    std::size_t slot = hash & mask;
    while (slots[slot] != 0)
        slot = (slot + 1) & mask;
    slots[slot] = id;
}

// Grows `slots` to twice its size when `entries` (index 0 unused) would fill more than half of it.
template <typename Id, typename Entries, typename Hash>
void placeNewest(std::vector<Id>& slots, const Entries& entries, Hash hashOf) {
    if (2 * entries.size() > slots.size()) {
        slots.assign(2 * slots.size(), 0);
        for (std::size_t id = 1; id < entries.size(); ++id)
            placeInIndex(slots, hashOf(entries[id]), Id(id));
    } else {
        placeInIndex(slots, hashOf(entries.back()), Id(entries.size() - 1));
    }
}

std::size_t linkHash(std::string_view uri, std::string_view params) {
    const std::hash<std::string_view> hash;
    return foldHash(std::uint64_t(hash(uri)) * 0x9E3779B97F4A7C15ull ^ hash(params));
}

std::size_t linkHashOf(const Hyperlink& link) {
    return linkHash(link.uri, link.params);
}

} // namespace

ExtraTable::ExtraTable() {
    clear();
}

void ExtraTable::clear() {
    extras_.assign(1, CellExtra{});
    if (slots_.empty())
        slots_.assign(initialSlots, 0);
    else
        std::fill(slots_.begin(), slots_.end(), std::uint16_t(0));
    links_.assign(1, Hyperlink{});
    if (linkSlots_.empty())
        linkSlots_.assign(initialSlots, 0);
    else
        std::fill(linkSlots_.begin(), linkSlots_.end(), std::uint32_t(0));
    linkBytes_ = 0;
    newSinceCompaction_ = 0;
}

std::size_t ExtraTable::hashOf(const CellExtra& extra) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = (std::uint64_t(extra.underlineColor.bits()) << 32 | extra.hyperlinkId) * multiplier;
    for (const char32_t mark : extra.combining)
        hash = (hash ^ mark) * multiplier;
    return foldHash(hash);
}

std::uint16_t ExtraTable::find(const CellExtra& extra) const {
    return findInIndex(slots_, hashOf(extra), [&](std::uint16_t id) { return extras_[id] == extra; });
}

std::uint16_t ExtraTable::intern(const CellExtra& extra) {
    if (extra == CellExtra{})
        return 0;
    if (const std::uint16_t found = find(extra))
        return found;
    ++newSinceCompaction_;
    if (full())
        return 0;
    extras_.push_back(extra);
    placeNewest(slots_, extras_, hashOf);
    return std::uint16_t(extras_.size() - 1);
}

std::uint32_t ExtraTable::internHyperlink(std::string_view uri, std::string_view params) {
    const std::size_t hash = linkHash(uri, params);
    if (const std::uint32_t found = findInIndex(linkSlots_, hash, [&](std::uint32_t id) {
            return links_[id].uri == uri && links_[id].params == params;
        })) {
        return found;
    }
    // A new link needs a new extra too: while those are full, it would be left unused.
    if (full() || linkBytes_ + uri.size() + params.size() > linkBytesCapacity) {
        ++newSinceCompaction_;
        return 0;
    }
    linkBytes_ += uri.size() + params.size();
    links_.push_back({std::string(uri), std::string(params)});
    placeNewest(linkSlots_, links_, linkHashOf);
    return std::uint32_t(links_.size() - 1);
}

std::optional<ExtraTable::Renumbering> ExtraTable::compact(const std::vector<bool>& live,
                                                           std::span<const std::uint32_t> heldLinks) {
    std::size_t unused = 0;
    for (std::size_t id = 1; id < extras_.size(); ++id)
        unused += id >= live.size() || !live[id] ? 1 : 0;
    // A full link budget is made room for even when few extras go: the links of live extras may be
    // the few that stay.
    if (unused < minimumCompactionGain && linkBytes_ < linkBytesCapacity / 2) {
        newSinceCompaction_ = 0;
        return std::nullopt;
    }
    Renumbering renumbering;
    renumbering.extras.assign(extras_.size(), 0);
    renumbering.links.assign(links_.size(), 0);
    std::vector<CellExtra> oldExtras = std::move(extras_);
    std::deque<Hyperlink> oldLinks = std::move(links_);
    clear();
    extras_.reserve(oldExtras.size());
    // The kept links move over: their text is neither copied nor hashed into a new key.
    auto keepLink = [&](std::uint32_t id) {
        if (id == 0 || id >= oldLinks.size())
            return id;
        std::uint32_t& mapped = renumbering.links[id];
        if (mapped == 0) {
            linkBytes_ += oldLinks[id].uri.size() + oldLinks[id].params.size();
            links_.push_back(std::move(oldLinks[id]));
            placeNewest(linkSlots_, links_, linkHashOf);
            mapped = std::uint32_t(links_.size() - 1);
        }
        return mapped;
    };
    for (const std::uint32_t link : heldLinks)
        keepLink(link);
    for (std::size_t id = 1; id < oldExtras.size(); ++id) {
        if (id >= live.size() || !live[id])
            continue;
        CellExtra extra = std::move(oldExtras[id]);
        extra.hyperlinkId = keepLink(extra.hyperlinkId);
        renumbering.extras[id] = intern(extra);
    }
    newSinceCompaction_ = 0;
    return renumbering;
}

} // namespace ravlen::vt
