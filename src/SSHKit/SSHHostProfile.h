#pragma once
// One SSH destination the application can open: a host the user added by hand, or an alias of
// the SSH client configuration. The saved list is the payload of hosts.json.

#include "SSHKit/SSHConfigHost.h"
#include "Support/CaseText.h"
#include "Support/Json.h"
#include "Support/Uuid.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct SSHHostProfile {
    enum class Source { sshConfig, manual };

    Uuid id;
    std::string label;
    std::string host; // a host name or address, or the configuration alias for a configuration profile
    std::optional<std::string> user;
    std::optional<std::int64_t> port;
    std::optional<std::string> proxyJump;
    std::optional<std::string> group;
    bool isFavorite = false;
    Source source = Source::manual;

    bool operator==(const SSHHostProfile&) const = default;

    // The host list: one profile per distinct configuration alias in file order (carrying the
    // user's label, group and favourite flag from a saved profile of that alias), then every
    // saved manual profile unchanged.
    static std::vector<SSHHostProfile> merge(const std::vector<SSHConfigHost>& configHosts,
                                             const std::vector<SSHHostProfile>& saved);
    // The same list from the configuration's aliases alone, before any is resolved: each configuration
    // profile lacks the user, port and jump host that merge() takes from its settings, which
    // takeConfigSettings() adds when they are needed. Everything else is merge()'s.
    static std::vector<SSHHostProfile> mergeAliases(const std::vector<std::string>& configAliases,
                                                    const std::vector<SSHHostProfile>& saved);
    // Where an alias stands in the configuration's list of aliases, if it is one of them.
    using AliasPosition = std::function<std::optional<std::size_t>(std::string_view alias)>;
    // The first profile of mergeAliases()'s list whose host or label is `name`, found without making
    // the list; `positionOf` (SSHConfigIndex::positionOf) spares a search of the aliases.
    static std::optional<SSHHostProfile> firstNamed(const std::vector<std::string>& configAliases,
                                                    const std::vector<SSHHostProfile>& saved,
                                                    std::string_view name,
                                                    const AliasPosition& positionOf = {});
    // A configuration profile's connection settings from its alias resolved, as merge() sets them.
    void takeConfigSettings(const SSHConfigHost& resolved);
    // The same identifier for the same alias in every run and on every machine.
    static Uuid stableID(std::string_view alias);
};

template <> struct CaseNames<SSHHostProfile::Source> {
    static constexpr std::array<std::string_view, 2> names{"sshConfig", "manual"};
};

json::Json toJson(const SSHHostProfile& profile);
json::JsonResult<SSHHostProfile> sshHostProfileFromJson(const json::Json& object);

// The hosts.json payload: an array of profiles in saved order. One unreadable profile fails the whole read.
json::Json hostsPayload(const std::vector<SSHHostProfile>& profiles);
json::JsonResult<std::vector<SSHHostProfile>> hostsFromPayload(const json::Json& payload);

} // namespace ravlen

template <> struct std::hash<ravlen::SSHHostProfile> {
    std::size_t operator()(const ravlen::SSHHostProfile& profile) const noexcept;
};
