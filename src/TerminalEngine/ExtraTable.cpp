#include "TerminalEngine/ExtraTable.h"

#include <cstring>

namespace ravlen::vt {

ExtraTable::ExtraTable() {
    clear();
}

void ExtraTable::clear() {
    extras_.assign(1, CellExtra{});
    extraIds_.clear();
    links_.assign(1, Hyperlink{});
    linkIds_.clear();
}

std::string ExtraTable::keyOf(const CellExtra& extra) {
    std::string key(8 + extra.combining.size() * 4, '\0');
    const std::uint32_t underline = extra.underlineColor.bits();
    std::memcpy(key.data(), &underline, 4);
    std::memcpy(key.data() + 4, &extra.hyperlinkId, 4);
    std::memcpy(key.data() + 8, extra.combining.data(), extra.combining.size() * 4);
    return key;
}

std::uint16_t ExtraTable::intern(const CellExtra& extra) {
    if (extra == CellExtra{})
        return 0;
    std::string key = keyOf(extra);
    if (auto found = extraIds_.find(key); found != extraIds_.end())
        return found->second;
    if (full())
        return 0;
    const auto id = std::uint16_t(extras_.size());
    extras_.push_back(extra);
    extraIds_.emplace(std::move(key), id);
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
