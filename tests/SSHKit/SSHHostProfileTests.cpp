/*
 * Checks how hosts from the SSH configuration and saved profiles become one list, and how profiles
 * are identified, compared and stored as JSON. Two helpers build the inputs. The merging tests
 * feed them through merge(), mergeAliases() and firstNamed(), which must agree on order and on
 * which duplicate wins. The JSON tests then write profiles and read them back, and break one key
 * at a time to see the reading fail.
 */
#include "SSHKit/SSHHostProfile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ravlen {
namespace {

using Source = SSHHostProfile::Source;

// The host name, identity file and agent forwarding are filled in so that a leak would show:
// merged profiles are expected to carry the alias as their host, never "ignored.example".
SSHConfigHost configHost(std::string alias, std::optional<std::string> user = {},
                         std::optional<int> port = {}, std::optional<std::string> jump = {}) {
    SSHConfigHost host;
    host.alias = std::move(alias);
    host.hostName = "ignored.example";
    host.user = std::move(user);
    host.port = port;
    host.proxyJump = std::move(jump);
    host.identityFiles = {"~/.ssh/id_ignored"};
    host.forwardAgent = true;
    return host;
}

// The random id makes a comparison with the saved profile also prove that its id was kept. User,
// port, jump host and group stay unset until a test assigns them.
SSHHostProfile saved(std::string host, Source source, std::string label = "saved label") {
    SSHHostProfile profile;
    profile.id = Uuid::random();
    profile.label = std::move(label);
    profile.host = std::move(host);
    profile.source = source;
    return profile;
}

TEST(SSHHostProfile, StableIdentifierFollowsTheFixedHashOfTheAlias) {
    // The exact texts are pinned because the id is derived from the alias alone: a changed hash
    // would give the same configured host a different id. Letter case counts, and the empty alias
    // has an id too.
    EXPECT_EQ(SSHHostProfile::stableID("abc").text(), "D54DFA93-7840-E145-32FD-08DDD0A2CF25");
    EXPECT_EQ(SSHHostProfile::stableID("").text(), "8BA31F9B-21FF-8B9B-6633-0FC8DB194347");
    EXPECT_EQ(SSHHostProfile::stableID("web"), SSHHostProfile::stableID("web"));
    EXPECT_NE(SSHHostProfile::stableID("abc"), SSHHostProfile::stableID("Abc"));
}

TEST(SSHHostProfile, MergeOfNothingIsEmpty) {
    EXPECT_TRUE(SSHHostProfile::merge({}, {}).empty());
}

TEST(SSHHostProfile, MergeTakesConnectionSettingsFromTheConfigurationAndAdditionsFromTheFirstSavedProfile) {
    // The stale user, port and jump host must lose to the configuration, while the id, label,
    // group and favorite mark must survive the merge.
    auto first = saved("web", Source::sshConfig, "My web");
    first.group = "prod";
    first.isFavorite = true;
    first.user = "stale-user";
    first.port = 1;
    first.proxyJump = "stale-jump";
    auto second = saved("web", Source::sshConfig, "Ignored second");
    auto orphan = saved("gone", Source::sshConfig, "No longer configured");
    auto manualWeb = saved("web", Source::manual, "Manual web");
    auto manualOther = saved("10.0.0.1", Source::manual, "Other");

    const auto merged = SSHHostProfile::merge(
        {configHost("web", "alice", 2222, "jump"), configHost("db"), configHost("web", "bob", 22, "other")},
        {manualWeb, first, second, orphan, manualOther});

    // Configured hosts come first, in order: web and db. The second "web" entry (bob) and the
    // second saved copy are dropped, as is the orphan without an alias. The two manual profiles
    // follow, which makes four. ASSERT stops here on a wrong size, before the indexing below.
    ASSERT_EQ(merged.size(), 4u);
    const SSHHostProfile web{first.id, "My web", "web", "alice",          2222,
                             "jump",   "prod",   true,  Source::sshConfig};
    EXPECT_EQ(merged[0], web);
    // Without a saved profile, the alias serves as both label and host, and the id comes from
    // stableID().
    const SSHHostProfile db{
        SSHHostProfile::stableID("db"), "db", "db", {}, {}, {}, {}, false, Source::sshConfig};
    EXPECT_EQ(merged[1], db);
    // A manual profile is not joined with a configured host of the same name, so "web" appears
    // twice.
    EXPECT_EQ(merged[2], manualWeb);
    EXPECT_EQ(merged[3], manualOther);
}

// The list the panels, the palette and the fleet picker use is made from the aliases alone: it must be
// merge()'s list with only the resolved settings missing, and finding a host by name in it must find what
// a walk along merge()'s list finds, without making the list.
TEST(SSHHostProfile, TheListOfAliasesIsTheMergedListWithoutTheConfigurationsSettings) {
    auto relabelled = saved("db", Source::sshConfig, "web");
    relabelled.group = "prod";
    const std::vector<SSHHostProfile> savedHosts{saved("api", Source::manual, "web"),
                                                 saved("10.0.0.5", Source::manual, "api"),
                                                 relabelled,
                                                 saved("db", Source::sshConfig, "second copy, ignored"),
                                                 saved("box", Source::manual, "cache"),
                                                 saved("gone", Source::sshConfig, "orphan")};
    // "cache" is repeated with another user; the first entry, with user "u", is the one that
    // counts.
    const std::vector<SSHConfigHost> configHosts{configHost("cache", "u", 22),
                                                 configHost("db", "v", 2200, "j"), configHost("web"),
                                                 configHost("cache", "w")};
    std::vector<std::string> aliases;
    for (const SSHConfigHost& host : configHosts)
        aliases.push_back(host.alias);

    const auto merged = SSHHostProfile::merge(configHosts, savedHosts);
    auto unresolved = merged;
    for (SSHHostProfile& profile : unresolved) {
        // Manual profiles are left alone, since their settings do not come from the configuration.
        if (profile.source == Source::sshConfig) {
            profile.user.reset();
            profile.port.reset();
            profile.proxyJump.reset();
        }
    }
    EXPECT_EQ(SSHHostProfile::mergeAliases(aliases, savedHosts), unresolved);

    // Gives the first place of a repeated alias, so "cache" is 0 and not 3, and nothing for a name
    // that is no alias.
    const SSHHostProfile::AliasPosition firstPlaces =
        [&](std::string_view alias) -> std::optional<std::size_t> {
        const auto found = std::find(aliases.begin(), aliases.end(), alias);
        return found == aliases.end() ? std::nullopt : std::optional(std::size_t(found - aliases.begin()));
    };
    for (const std::string name :
         {"web", "db", "cache", "api", "10.0.0.5", "box", "gone", "orphan", "nothing", ""}) {
        SCOPED_TRACE(name);
        const auto walked =
            std::find_if(unresolved.begin(), unresolved.end(),
                         [&](const SSHHostProfile& host) { return host.host == name || host.label == name; });
        const auto found = SSHHostProfile::firstNamed(aliases, savedHosts, name);
        // Also guards the dereference below: once both sides agree, a found host means that walked
        // is not the end iterator.
        ASSERT_EQ(found.has_value(), walked != unresolved.end());
        if (found)
            EXPECT_EQ(*found, *walked);
        // The same with each alias's place looked up, as a configuration index gives it.
        EXPECT_EQ(SSHHostProfile::firstNamed(aliases, savedHosts, name, firstPlaces), found);
    }
    // With its alias resolved, a configuration host is merge()'s again.
    auto db = *SSHHostProfile::firstNamed(aliases, savedHosts, "db");
    // Only the user, port and jump host (v, 2200, j) are filled in; the saved label "web" and
    // group "prod" must remain for the two to be equal.
    db.takeConfigSettings(configHosts[1]);
    EXPECT_EQ(db, merged[1]);
}

TEST(SSHHostProfile, ProfilesDifferingOnlyInIdentifierAreDifferent) {
    auto a = saved("web", Source::manual);
    auto b = a;
    b.id = Uuid::random();
    EXPECT_NE(a, b);
    // Fails if the hash leaves out the id, the one field in which the copies differ.
    EXPECT_NE(std::hash<SSHHostProfile>{}(a), std::hash<SSHHostProfile>{}(b));
}

TEST(SSHHostProfile, JsonOmitsAbsentFieldsAndRoundTrips) {
    auto profile = saved("192.0.2.10", Source::manual, "Box");
    profile.user = "deploy";
    const auto object = toJson(profile);
    EXPECT_FALSE(object.contains("port"));
    EXPECT_FALSE(object.contains("group"));
    EXPECT_EQ(object.at("id"), profile.id.text());
    EXPECT_EQ(object.at("source"), "manual");
    auto back = sshHostProfileFromJson(object);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, profile);

    // Now the optional fields are all set, and the same profile is sent twice: the payload must
    // keep duplicates and order.
    profile.port = 2222;
    profile.proxyJump = "jump";
    profile.group = "g";
    profile.isFavorite = true;
    profile.source = Source::sshConfig;
    auto payload = hostsFromPayload(hostsPayload({profile, profile}));
    ASSERT_TRUE(payload.ok());
    EXPECT_EQ(*payload, (std::vector<SSHHostProfile>{profile, profile}));
}

TEST(SSHHostProfile, ReadingRequiresTheFiveKeysWithTheirTypes) {
    // Unknown keys such as "extra" are tolerated, and a null optional field reads the same as an
    // absent one.
    const json::Json valid = {{"id", "D54DFA93-7840-E145-32FD-08DDD0A2CF25"},
                              {"label", "L"},
                              {"host", "h"},
                              {"isFavorite", false},
                              {"source", "sshConfig"},
                              {"extra", 1},
                              {"user", nullptr}};
    auto parsed = sshHostProfileFromJson(valid);
    ASSERT_TRUE(parsed.ok());
    EXPECT_FALSE(parsed->user.has_value());
    EXPECT_FALSE(parsed->port.has_value());

    struct Case {
        const char* key;
        json::Json value; // null removes the key
    };
    // The first five rows remove a required key; the others give a wrong value. Source names are
    // case-sensitive, 1 does not pass for a boolean, and an optional key that is present must
    // still have the right type.
    const Case broken[] = {
        {"isFavorite", nullptr}, {"id", nullptr},
        {"label", nullptr},      {"host", nullptr},
        {"source", nullptr},     {"source", "SSHConfig"},
        {"isFavorite", 1},       {"id", "not-a-uuid"},
        {"port", "22"},          {"user", 5},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        // A fresh copy for each row, so a failure can be due to that row's key alone.
        auto object = valid;
        if (c.value.is_null()) {
            object.erase(c.key);
        } else {
            object[c.key] = c.value;
        }
        EXPECT_FALSE(sshHostProfileFromJson(object).ok());
    }
    // One bad element fails the whole list instead of being skipped.
    EXPECT_FALSE(hostsFromPayload(json::Json::array({valid, json::Json::object()})).ok());
    // A single profile object is not accepted in place of an array.
    EXPECT_FALSE(hostsFromPayload(valid).ok());
}

} // namespace
} // namespace ravlen
