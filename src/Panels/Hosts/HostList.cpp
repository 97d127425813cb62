/*
 * Turns a merged list of SSH hosts into filtered, sorted groups, and works out the saved list
 * after a favourite is toggled or a host removed. groups() does the main work: it asks passes()
 * and groupKey() about the hosts, then moves the passing ones into their groups. Nothing is kept
 * between calls, and lists are taken by value, so a caller has to store what comes back.
 */
#include "Panels/Hosts/HostList.h"

#include "Panels/Hosts/HostsPanelTexts.h"
#include "Panels/Kit/PlainOrder.h"
#include "SSHKit/SSHCommandBuilder.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <unordered_map>

namespace ravlen::HostList {

std::string groupKey(const SSHHostProfile& host) {
    if (host.isFavorite)
        return std::string(favoritesGroup);
    // Keys are compared as text alone, so a host whose own group is "Saved" shares a group with
    // the ungrouped saved hosts.
    if (host.group)
        return *host.group;
    return std::string(host.source == SSHHostProfile::Source::sshConfig ? configGroup : savedGroup);
}

std::string heading(std::string_view key) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(key.data(), static_cast<std::int32_t>(key.size())));
    // The root locale keeps the result the same everywhere: under Turkish rules "i" would become a
    // dotted capital, here it becomes "I".
    text.toUpper(icu::Locale::getRoot());
    std::string upper;
    text.toUTF8String(upper);
    return upper;
}

std::string detail(const SSHHostProfile& host) {
    if (host.host.size() > SSHCommandBuilder::longestHost)
        return HostsPanelTexts::hostTooLong;
    // User "ann", host "web", port 2222 and jump "gate" give "ann@web:2222 via gate"; with the
    // host alone the text is just "web".
    std::string text;
    if (host.user)
        text += *host.user + "@";
    text += host.host;
    if (host.port)
        text += ":" + std::to_string(*host.port);
    if (host.proxyJump)
        text += " via " + *host.proxyJump;
    return text;
}

bool passes(const SSHHostProfile& host, std::string_view filter) {
    return filter.empty() || PlainOrder::contains(host.label, filter) ||
           PlainOrder::contains(host.group.value_or(""), filter);
}

std::vector<Group> groups(std::vector<SSHHostProfile> merged, std::string_view filter) {
    // Each passing host's group first, so that every group holds its hosts without growing by steps: a
    // list can hold a hundred thousand of them.
    constexpr std::size_t filteredOut = static_cast<std::size_t>(-1);
    std::vector<Group> grouped;
    std::vector<std::size_t> sizes;
    std::vector<std::size_t> groupOfHost(merged.size(), filteredOut);
    std::unordered_map<std::string, std::size_t> groupOfKey;
    // The first pass only counts. Passing hosts with keys Work, Saved, Work get group numbers 0,
    // 1, 0 and leave sizes 2 and 1.
    for (std::size_t index = 0; index < merged.size(); ++index) {
        if (!passes(merged[index], filter))
            continue;
        std::string key = groupKey(merged[index]);
        // grouped.size() is the index a new group is about to take. The map copies the key, so the
        // original can be moved into the group below.
        const auto [found, added] = groupOfKey.try_emplace(key, grouped.size());
        if (added) {
            grouped.push_back(Group{std::move(key), {}});
            sizes.push_back(0);
        }
        groupOfHost[index] = found->second;
        ++sizes[found->second];
    }
    for (std::size_t group = 0; group < grouped.size(); ++group)
        grouped[group].hosts.reserve(sizes[group]);
    // Hosts are moved out only now, after their keys and filter results were read. Going through
    // them in merged order keeps that order inside each group.
    for (std::size_t index = 0; index < merged.size(); ++index) {
        if (groupOfHost[index] != filteredOut)
            grouped[groupOfHost[index]].hosts.push_back(std::move(merged[index]));
    }
    // "Favorites" sorts as the empty text, so it leads; there is no second key.
    PlainOrder::sort(grouped, [](const Group& group) {
        return group.key == favoritesGroup ? std::string_view() : std::string_view(group.key);
    });
    return grouped;
}

std::vector<SSHHostProfile> toggledFavorite(std::vector<SSHHostProfile> saved, const SSHHostProfile& host) {
    SSHHostProfile flipped = host;
    flipped.isFavorite = !host.isFavorite;
    // Dropping the copies with this id before adding the flipped one leaves a single entry however
    // often the star is pressed.
    saved = without(std::move(saved), host.id);
    if (host.isFavorite && host.source == SSHHostProfile::Source::sshConfig)
        return saved; // the configuration host shows as the configuration gives it again
    saved.push_back(std::move(flipped));
    return saved;
}

std::vector<SSHHostProfile> without(std::vector<SSHHostProfile> saved, const Uuid& id) {
    std::erase_if(saved, [&](const SSHHostProfile& host) { return host.id == id; });
    return saved;
}

} // namespace ravlen::HostList
