#include "Panels/Hosts/HostList.h"

#include "Panels/Kit/PlainOrder.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace ravlen::HostList {

std::string groupKey(const SSHHostProfile& host) {
    if (host.isFavorite)
        return std::string(favoritesGroup);
    if (host.group)
        return *host.group;
    return std::string(host.source == SSHHostProfile::Source::sshConfig ? configGroup : savedGroup);
}

std::string heading(std::string_view key) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(key.data(), static_cast<std::int32_t>(key.size())));
    text.toUpper(icu::Locale::getRoot());
    std::string upper;
    text.toUTF8String(upper);
    return upper;
}

std::string detail(const SSHHostProfile& host) {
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

std::vector<Group> groups(const std::vector<SSHHostProfile>& merged, std::string_view filter) {
    std::vector<Group> grouped;
    for (const SSHHostProfile& host : merged) {
        if (!passes(host, filter))
            continue;
        const std::string key = groupKey(host);
        auto found = std::find_if(grouped.begin(), grouped.end(),
                                  [&](const Group& group) { return group.key == key; });
        if (found == grouped.end())
            found = grouped.insert(grouped.end(), Group{key, {}});
        found->hosts.push_back(host);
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
