/*
 * Joins the aliases of the SSH configuration with the user's saved profiles into one host list,
 * and converts profiles to and from JSON. The two merge functions share one template, and the
 * lookup by name applies the same precedence without building the list. A saved copy of a
 * configuration alias contributes its identifier, label, group and favourite flag, while user,
 * port and jump host are filled in separately from the resolved alias. An alias without a saved
 * copy gets an identifier computed from its text, so separate calls agree on it.
 */
#include "SSHKit/SSHHostProfile.h"

#include "Support/Json.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace ravlen {

namespace {

// The first saved profile of each configuration alias, which carries the user's label, group and favourite.
using Overrides = std::unordered_map<std::string_view, const SSHHostProfile*>;

// The keys are views of the saved profiles' host texts and the values point at the profiles
// themselves, so the map may be used only while that vector lives and is not changed.
Overrides overridesOf(const std::vector<SSHHostProfile>& saved) {
    Overrides overrides;
    for (const auto& profile : saved) {
        if (profile.source == SSHHostProfile::Source::sshConfig)
            overrides.try_emplace(profile.host, &profile); // the first saved profile of an alias wins
    }
    return overrides;
}

// The profile of a configuration alias, without the settings the configuration gives it.
SSHHostProfile configProfile(std::string_view alias, const Overrides& overrides) {
    const auto found = overrides.find(alias);
    const SSHHostProfile* override = found == overrides.end() ? nullptr : found->second;
    SSHHostProfile profile;
    // A saved copy keeps its own identifier even if it differs from the computed one, so whatever
    // refers to the saved profile still finds it in the list.
    profile.id = override ? override->id : SSHHostProfile::stableID(alias);
    profile.label = override ? override->label : std::string(alias);
    profile.host = std::string(alias);
    if (override)
        profile.group = override->group;
    profile.isFavorite = override && override->isFavorite;
    profile.source = SSHHostProfile::Source::sshConfig;
    return profile;
}

// One profile per distinct alias in order, made by `make` from the item that named it first, then every
// saved manual profile unchanged.
template <class Item, class AliasOf, class Make>
std::vector<SSHHostProfile> mergeItems(const std::vector<Item>& items,
                                       const std::vector<SSHHostProfile>& saved, AliasOf aliasOf, Make make) {
    const Overrides overrides = overridesOf(saved);
    std::vector<SSHHostProfile> merged;
    merged.reserve(items.size());
    std::unordered_set<std::string_view> taken;
    taken.reserve(items.size());
    for (const Item& item : items) {
        // The set of taken aliases keeps this view, so aliasOf must return a view into the item
        // and not into a temporary string.
        const std::string_view alias = aliasOf(item);
        // A repeated alias fails the insertion and is skipped, so its first item supplies the
        // settings.
        if (taken.insert(alias).second)
            merged.push_back(make(item, configProfile(alias, overrides)));
    }
    // Only manual profiles are copied here. A saved copy of an alias that is no longer in the
    // configuration therefore drops out of the list.
    for (const auto& profile : saved) {
        if (profile.source == SSHHostProfile::Source::manual)
            merged.push_back(profile);
    }
    return merged;
}

} // namespace

std::vector<SSHHostProfile> SSHHostProfile::merge(const std::vector<SSHConfigHost>& configHosts,
                                                  const std::vector<SSHHostProfile>& saved) {
    return mergeItems(
        configHosts, saved, [](const SSHConfigHost& host) { return std::string_view(host.alias); },
        [](const SSHConfigHost& host, SSHHostProfile profile) {
            profile.takeConfigSettings(host);
            return profile;
        });
}

std::vector<SSHHostProfile> SSHHostProfile::mergeAliases(const std::vector<std::string>& configAliases,
                                                         const std::vector<SSHHostProfile>& saved) {
    return mergeItems(
        configAliases, saved, [](const std::string& alias) { return std::string_view(alias); },
        [](const std::string&, SSHHostProfile profile) { return profile; });
}

std::optional<SSHHostProfile> SSHHostProfile::firstNamed(const std::vector<std::string>& configAliases,
                                                         const std::vector<SSHHostProfile>& saved,
                                                         std::string_view name,
                                                         const AliasPosition& positionOf) {
    // The position is used below as an index into configAliases, so a positionOf given by the
    // caller must describe that same list and, for a repeated alias, give its first place. Without
    // one, a linear search does this.
    const auto position = [&](std::string_view alias) -> std::optional<std::size_t> {
        if (positionOf)
            return positionOf(alias);
        const auto found = std::find(configAliases.begin(), configAliases.end(), alias);
        return found == configAliases.end() ? std::nullopt
                                            : std::optional(std::size_t(found - configAliases.begin()));
    };
    // A configuration profile is named by its alias, or by the label a saved copy gives it: the earliest
    // alias either way, the saved copies being few.
    const Overrides overrides = overridesOf(saved);
    std::optional<std::size_t> first = position(name);
    // The map has no useful order, so the smallest position is kept. With aliases web, db, mail
    // and the label "prod" saved for both db (1) and mail (2), "prod" finds db whichever comes
    // first. A label can also beat an alias: if db is labelled "mail", the name "mail" finds db,
    // which stands earlier in the list.
    for (const auto& [alias, override] : overrides) {
        if (override->label != name)
            continue;
        // A saved copy whose alias has left the configuration has no position and cannot match.
        if (const auto labelled = position(alias); labelled && (!first || *labelled < *first))
            first = labelled;
    }
    // Configuration profiles precede the manual ones in the merged list, so a match among them
    // wins before a manual profile is looked at.
    if (first)
        return configProfile(configAliases[*first], overrides);
    for (const auto& profile : saved) {
        if (profile.source == Source::manual && (profile.host == name || profile.label == name))
            return profile;
    }
    return std::nullopt;
}

void SSHHostProfile::takeConfigSettings(const SSHConfigHost& resolved) {
    // Connection settings always come from the configuration, never from a stale saved copy.
    user = resolved.user;
    // Widens the resolver's int to the profile's 64-bit field. An unset port clears the old one,
    // as the plain assignments do for the other two settings.
    port = resolved.port ? std::optional<std::int64_t>(*resolved.port) : std::nullopt;
    proxyJump = resolved.proxyJump;
}

// Two 64-bit FNV-1a hashes over the same bytes, with different starting values, make up the 16
// bytes of the identifier. Changing the prefix, a starting value or the byte order would give a
// new identifier to every alias without a saved copy.
Uuid SSHHostProfile::stableID(std::string_view alias) {
    const std::string text = "sshconfig:" + std::string(alias);
    std::uint64_t first = 0xcbf29ce484222325ULL;
    std::uint64_t second = 0x84222325cbf29ce4ULL;
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended, which would
    // make the result depend on whether the platform's char is signed.
    for (unsigned char byte : text) {
        first = (first ^ byte) * 0x100000001b3ULL;
        second = (second ^ byte) * 0x100000001b3ULL;
    }
    std::array<std::uint8_t, 16> bytes{};
    for (int index = 0; index < 8; ++index) {
        // Shifting writes the lowest byte first on any machine, where copying the integer's memory
        // would follow the processor's byte order.
        bytes[index] = static_cast<std::uint8_t>(first >> (8 * index));
        bytes[8 + index] = static_cast<std::uint8_t>(second >> (8 * index));
    }
    return Uuid::fromBytes(bytes);
}

json::Json toJson(const SSHHostProfile& profile) {
    json::Json object = {
        {"id", profile.id.text()},
        {"label", profile.label},
        {"host", profile.host},
        {"isFavorite", profile.isFavorite},
        {"source", std::string(caseText(profile.source))},
    };
    // An unset optional field is left out of the object and not written as null.
    if (profile.user)
        object["user"] = *profile.user;
    if (profile.port)
        object["port"] = *profile.port;
    if (profile.proxyJump)
        object["proxyJump"] = *profile.proxyJump;
    if (profile.group)
        object["group"] = *profile.group;
    return object;
}

json::JsonResult<SSHHostProfile> sshHostProfileFromJson(const json::Json& object) {
    auto idText = json::textField(object, "id");
    if (!idText)
        return fail(idText.error());
    const auto id = Uuid::parse(*idText);
    if (!id)
        return fail(json::JsonError{"\"id\": not a UUID."});
    auto label = json::textField(object, "label");
    if (!label)
        return fail(label.error());
    auto host = json::textField(object, "host");
    if (!host)
        return fail(host.error());
    auto isFavorite = json::boolField(object, "isFavorite");
    if (!isFavorite)
        return fail(isFavorite.error());
    auto sourceText = json::textField(object, "source");
    if (!sourceText)
        return fail(sourceText.error());
    // An unknown source fails the read and does not fall back to manual, since the source decides
    // whether a profile is listed by itself or only lends its label to an alias.
    const auto source = caseFromText<SSHHostProfile::Source>(*sourceText);
    if (!source)
        return fail(json::JsonError{"\"source\": unknown value \"" + *sourceText + "\"."});

    // The values follow the declaration order of the fields; the four empty ones are user, port,
    // proxyJump and group. A field added to or moved within the struct must be matched here.
    SSHHostProfile profile{*id, *label, *host, {}, {}, {}, {}, *isFavorite, *source};
    // The pairs hold pointers to the members, so writing through field changes the profile
    // although the pair itself is a copy.
    for (auto [key, field] : {std::pair{"user", &profile.user}, std::pair{"proxyJump", &profile.proxyJump},
                              std::pair{"group", &profile.group}}) {
        auto text = json::optionalField<std::string>(object, key, json::toText);
        if (!text)
            return fail(text.error());
        *field = *text;
    }
    // A missing port and a null one both mean that no port is set. The conversion is not told the
    // key, so its name is put before the error message here.
    if (const auto port = object.find("port"); port != object.end() && !port->is_null()) {
        auto number = json::toInt(*port);
        if (!number)
            return fail(json::JsonError{"\"port\": " + number.error().message});
        profile.port = *number;
    }
    return profile;
}

json::Json hostsPayload(const std::vector<SSHHostProfile>& profiles) {
    json::Json array = json::Json::array();
    for (const auto& profile : profiles)
        array.push_back(toJson(profile));
    return array;
}

json::JsonResult<std::vector<SSHHostProfile>> hostsFromPayload(const json::Json& payload) {
    // An empty array is valid and gives an empty list, while a payload of another type is an
    // error.
    if (!payload.is_array())
        return fail(json::JsonError{"Expected an array of hosts."});
    std::vector<SSHHostProfile> profiles;
    for (const auto& element : payload) {
        auto profile = sshHostProfileFromJson(element);
        if (!profile)
            return fail(profile.error());
        profiles.push_back(std::move(*profile));
    }
    return profiles;
}

} // namespace ravlen

// Covers the same fields as the defaulted equality, so equal profiles hash alike. A field added to
// the struct should be added here too, or profiles differing only in it will collide.
std::size_t
std::hash<ravlen::SSHHostProfile>::operator()(const ravlen::SSHHostProfile& profile) const noexcept {
    std::size_t seed = 0;
    const auto combine = [&seed](std::size_t value) {
        // The running seed enters each step, so the order of the calls matters and two fields with
        // exchanged texts do not simply cancel out.
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    const auto optionalText = [&](const std::optional<std::string>& text) {
        // An absent value gets a fixed number of its own, which keeps it apart from a present but
        // empty text.
        combine(text ? std::hash<std::string>{}(*text) : 0x51ed270b27);
    };
    combine(std::hash<ravlen::Uuid>{}(profile.id));
    combine(std::hash<std::string>{}(profile.label));
    combine(std::hash<std::string>{}(profile.host));
    optionalText(profile.user);
    combine(profile.port ? std::hash<std::int64_t>{}(*profile.port) : 0x51ed270b27);
    optionalText(profile.proxyJump);
    optionalText(profile.group);
    combine(profile.isFavorite);
    combine(std::hash<std::string_view>{}(ravlen::caseText(profile.source)));
    return seed;
}
