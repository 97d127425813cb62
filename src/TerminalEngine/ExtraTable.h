#pragma once
// The shared table behind Cell::extra: combining marks, underline colours and hyperlinks, interned
// so equal extras share one id and a cell stays sixteen bytes.

#include "TerminalEngine/Cell.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ravlen::vt {

class ExtraTable {
public:
    static constexpr std::size_t capacity = 0xFFFF; // ids 1..65535
    // The text of the hyperlinks held (targets and parameters): 65,535 links of the longest OSC
    // string would take half a gigabyte otherwise.
    static constexpr std::size_t linkBytesCapacity = 32u << 20;
    // Making room sweeps every line that may hold an id: it is due only after this many new entries
    // were asked for since the last time, so however little it frees, its cost is shared by as many.
    static constexpr std::size_t compactionInterval = capacity / 4;
    // Renumbering costs a second pass and rebuilding the table: not done for fewer than this many.
    static constexpr std::size_t minimumCompactionGain = capacity / 16;

    ExtraTable();

    // The id of an extra equal to `extra` (0 for the empty extra); 0 as well when the table is full.
    // Finding an extra that is already in the table allocates nothing: text with combining marks
    // interns one per mark.
    std::uint16_t intern(const CellExtra& extra);
    // The id of an extra equal to `extra` already in the table, else 0; adds nothing.
    std::uint16_t find(const CellExtra& extra) const;
    const CellExtra* get(std::uint16_t id) const {
        return id != 0 && id < extras_.size() ? &extras_[id] : nullptr;
    }
    bool full() const { return extras_.size() > capacity; }
    std::size_t size() const { return extras_.size() - 1; }

    // The id of the link with this target and parameters; 0 when it is new and the table has no room
    // for an extra to use it in or its text would go beyond linkBytesCapacity. Finding one that is
    // already in the table allocates nothing.
    std::uint32_t internHyperlink(std::string_view uri, std::string_view params);
    const Hyperlink* hyperlink(std::uint32_t id) const {
        return id != 0 && id < links_.size() ? &links_[id] : nullptr;
    }
    std::size_t hyperlinkCount() const { return links_.size() - 1; }
    std::size_t hyperlinkBytes() const { return linkBytes_; }

    // True once compactionInterval new extras or links were asked for (added or refused) since the
    // last call of compact(), whether it renumbered or not: a refused one may then make room.
    bool compactionDue() const { return newSinceCompaction_ >= compactionInterval; }

    // New ids for the entries that were kept by compact(); 0 for dropped ones.
    struct Renumbering {
        std::vector<std::uint16_t> extras;
        std::vector<std::uint32_t> links;
        std::uint16_t extra(std::uint16_t id) const { return id < extras.size() ? extras[id] : 0; }
        std::uint32_t link(std::uint32_t id) const { return id < links.size() ? links[id] : 0; }
    };
    // Keeps only the extras whose ids are marked live, the hyperlinks they use and `heldLinks` (those
    // of pens not yet interned as extras), renumbering them. Nothing when fewer than
    // minimumCompactionGain extras would go: then only compactionDue() starts again.
    std::optional<Renumbering> compact(const std::vector<bool>& live,
                                       std::span<const std::uint32_t> heldLinks);
    void clear();

private:
    static std::size_t hashOf(const CellExtra& extra);

    std::vector<CellExtra> extras_;    // index 0 unused
    std::vector<std::uint16_t> slots_; // an index over extras_ (ExtraTable.cpp tells how)
    // Index 0 unused. Not a vector: growing one moves every link, which costs milliseconds at once
    // when there are tens of thousands.
    std::deque<Hyperlink> links_;
    std::vector<std::uint32_t> linkSlots_; // and one over links_
    std::size_t linkBytes_ = 0;
    std::size_t newSinceCompaction_ = 0;
};

} // namespace ravlen::vt
