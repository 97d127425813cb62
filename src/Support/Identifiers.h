#pragma once
// The identities of panes, tabs and windows. Three distinct types over one UUID keep a pane's
// identifier from being passed where a tab's or a window's is wanted.

#include "Support/Uuid.h"

#include <compare>
#include <functional>
#include <string>

namespace ravlen {

template <class Tag> class Identifier {
public:
    Identifier() = default; // all zero; real identifiers come from `random()` or storage
    explicit Identifier(Uuid raw) : raw_(raw) {}
    static Identifier random() { return Identifier(Uuid::random()); }

    const Uuid& raw() const { return raw_; }

    // The kind's prefix and the first group of the UUID text ("pane-3F2A91C0"). Sheet and palette
    // identities are built from it, so it must never change for a given identifier.
    std::string description() const { return std::string(Tag::prefix) + raw_.text().substr(0, 8); }

    auto operator<=>(const Identifier&) const = default;
    bool operator==(const Identifier&) const = default;

private:
    Uuid raw_;
};

struct PaneTag {
    static constexpr const char* prefix = "pane-";
};
struct TabTag {
    static constexpr const char* prefix = "tab-";
};
struct WindowTag {
    static constexpr const char* prefix = "window-";
};

using PaneID = Identifier<PaneTag>;
using TabID = Identifier<TabTag>;
using WindowID = Identifier<WindowTag>;

} // namespace ravlen

// An identifier hashes exactly as its UUID does.
template <class Tag> struct std::hash<ravlen::Identifier<Tag>> {
    std::size_t operator()(const ravlen::Identifier<Tag>& identifier) const noexcept {
        return std::hash<ravlen::Uuid>{}(identifier.raw());
    }
};
