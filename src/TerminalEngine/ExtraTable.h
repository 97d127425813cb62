#pragma once
// The shared table behind Cell::extra: combining marks, underline colours and hyperlinks, interned
// so equal extras share one id and a cell stays sixteen bytes.

#include "TerminalEngine/Cell.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ravlen::vt {

class ExtraTable {
public:
    static constexpr std::size_t capacity = 0xFFFF; // ids 1..65535

    ExtraTable();

    // The id of an extra equal to `extra` (0 for the empty extra); 0 as well when the table is full.
    // Finding an extra that is already in the table allocates nothing: text with combining marks
    // interns one per mark.
    std::uint16_t intern(const CellExtra& extra);
    const CellExtra* get(std::uint16_t id) const {
        return id != 0 && id < extras_.size() ? &extras_[id] : nullptr;
    }
    bool full() const { return extras_.size() > capacity; }
    std::size_t size() const { return extras_.size() - 1; }

    std::uint32_t internHyperlink(const Hyperlink& link);
    const Hyperlink* hyperlink(std::uint32_t id) const {
        return id != 0 && id < links_.size() ? &links_[id] : nullptr;
    }
    std::size_t hyperlinkCount() const { return links_.size() - 1; }

    // Keeps only the extras whose ids are marked live (and the hyperlinks they use), renumbering
    // them; returns the old id -> new id map (0 for dropped ones).
    std::vector<std::uint16_t> compact(const std::vector<bool>& live);
    void clear();

private:
    static std::size_t hashOf(const CellExtra& extra);
    // Puts `id` into the index at the first free slot from its hash.
    void index(std::uint16_t id);
    void rebuildIndex(std::size_t slotCount);

    std::vector<CellExtra> extras_; // index 0 unused
    // Open addressing over extras_, probed linearly: ids, 0 for a free slot. A power of two in size and
    // never more than half full, so a probe ends soon at a free slot.
    std::vector<std::uint16_t> slots_;
    std::vector<Hyperlink> links_; // index 0 unused
    std::unordered_map<std::string, std::uint32_t> linkIds_;
};

} // namespace ravlen::vt
