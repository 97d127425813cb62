#pragma once
// What the hosts panel lists: the merged hosts that pass the filter, under their group headings, each
// with its detail line; and the changes its buttons make to the saved hosts. No widgets here.

#include "SSHKit/SSHHostProfile.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravlen::HostList {

inline constexpr std::string_view favoritesGroup = "Favorites";
inline constexpr std::string_view configGroup = "~/.ssh/config";
inline constexpr std::string_view savedGroup = "Saved";

struct Group {
    std::string key;
    std::vector<SSHHostProfile> hosts; // in merged order
    bool operator==(const Group&) const = default;
};

// "Favorites" for a favourite, else its own group, else where it comes from.
std::string groupKey(const SSHHostProfile& host);
// The key upper-cased by the default Unicode mapping, whatever the user's language.
std::string heading(std::string_view key);
// "user@host:port via jump", each part only when set; the host as stored (a configuration alias). A
// host longer than ssh is ever given says so instead.
std::string detail(const SSHHostProfile& host);
// The label contains the filter, or else the group does; an empty filter passes every host.
bool passes(const SSHHostProfile& host, std::string_view filter);
// The passing hosts grouped, "Favorites" first, the other keys in plain order. Takes the list to move
// its hosts into the groups: a list can hold a hundred thousand of them.
std::vector<Group> groups(std::vector<SSHHostProfile> merged, std::string_view filter);

// The saved hosts after the star of `host` was pressed: its saved copies go, and a copy with the flag
// flipped goes last, except for a configuration host that stops being a favourite.
std::vector<SSHHostProfile> toggledFavorite(std::vector<SSHHostProfile> saved, const SSHHostProfile& host);
// The saved hosts without any of that id, the others in order.
std::vector<SSHHostProfile> without(std::vector<SSHHostProfile> saved, const Uuid& id);

} // namespace ravlen::HostList
