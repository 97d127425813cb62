#include "TerminalEngine/ExtraTable.h"

#include <algorithm>

namespace ravlen::vt {

namespace {
constexpr std::size_t initialSlots = 64;
}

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
    linkIds_.clear();
}

std::size_t ExtraTable::hashOf(const CellExtra& extra) {
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = (std::uint64_t(extra.underlineColor.bits()) << 32 | extra.hyperlinkId) * multiplier;
    for (const char32_t mark : extra.combining)
        hash = (hash ^ mark) * multiplier;
    // The index masks the low bits: fold the well-mixed high ones into them.
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ull;
    return std::size_t(hash ^ (hash >> 32));
}

void ExtraTable::index(std::uint16_t id) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = hashOf(extras_[id]) & mask;
    while (slots_[slot] != 0)
        slot = (slot + 1) & mask;
    slots_[slot] = id;
}

void ExtraTable::rebuildIndex(std::size_t slotCount) {
    slots_.assign(slotCount, 0);
    for (std::size_t id = 1; id < extras_.size(); ++id)
        index(std::uint16_t(id));
}

std::uint16_t ExtraTable::intern(const CellExtra& extra) {
    if (extra == CellExtra{})
        return 0;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hashOf(extra) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
        if (extras_[slots_[slot]] == extra)
            return slots_[slot];
    }
    if (full())
        return 0;
    const auto id = std::uint16_t(extras_.size());
    extras_.push_back(extra);
    if (2 * extras_.size() > slots_.size())
        rebuildIndex(2 * slots_.size());
    else
        index(id);
    return id;
}

std::uint32_t ExtraTable::internHyperlink(const Hyperlink& link) {
    std::string key = link.uri;
    key += '\0';
    key += link.params;
    if (auto found = linkIds_.find(key); found != linkIds_.end())
        return found->second;
    const auto id = std::uint32_t(links_.size());
    links_.push_back(link);
    linkIds_.emplace(std::move(key), id);
    return id;
}

std::vector<std::uint16_t> ExtraTable::compact(const std::vector<bool>& live) {
    std::vector<std::uint16_t> remap(extras_.size(), 0);
    std::vector<CellExtra> oldExtras = std::move(extras_);
    std::vector<Hyperlink> oldLinks = std::move(links_);
    clear();
    std::vector<std::uint32_t> linkRemap(oldLinks.size(), 0);
    for (std::size_t id = 1; id < oldExtras.size(); ++id) {
        if (id >= live.size() || !live[id])
            continue;
        CellExtra extra = std::move(oldExtras[id]);
        if (extra.hyperlinkId != 0 && extra.hyperlinkId < oldLinks.size()) {
            std::uint32_t& mapped = linkRemap[extra.hyperlinkId];
            if (mapped == 0)
                mapped = internHyperlink(oldLinks[extra.hyperlinkId]);
            extra.hyperlinkId = mapped;
        }
        remap[id] = intern(extra);
    }
    return remap;
}

} // namespace ravlen::vt
