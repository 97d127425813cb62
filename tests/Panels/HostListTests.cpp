// What the hosts panel lists: the groups and their order, the filter, the detail line and the saved
// hosts after a star or a delete.

#include "Panels/Hosts/HostList.h"
#include "Panels/Hosts/HostsPanelTexts.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

// Feeds host profiles built in memory to the functions behind the hosts list and compares the
// values they return, with no panel or store involved. The helper uses one string as both label
// and host name, and tests that need the two to differ set the fields afterwards. Grouping and
// filtering go through the same call, which takes the merged hosts and the filter text. Starring
// takes the saved hosts and returns a new list, so its results can be fed back in to check a
// second toggle.
SSHHostProfile host(std::string label, std::optional<std::string> group = std::nullopt,
                    SSHHostProfile::Source source = SSHHostProfile::Source::manual, bool favorite = false) {
    SSHHostProfile profile;
    profile.id = Uuid::random();
    // Copied before the next line moves the label away; in the other order the host would be taken
    // from a moved-from string.
    profile.host = label;
    profile.label = std::move(label);
    profile.group = std::move(group);
    profile.source = source;
    profile.isFavorite = favorite;
    return profile;
}

std::vector<std::string> keysOf(const std::vector<HostList::Group>& groups) {
    std::vector<std::string> keys;
    for (const auto& group : groups)
        keys.push_back(group.key);
    return keys;
}

std::vector<std::string> labelsOf(const std::vector<SSHHostProfile>& hosts) {
    std::vector<std::string> labels;
    for (const auto& profile : hosts)
        labels.push_back(profile.label);
    return labels;
}

TEST(HostList, GroupsLeadWithFavoritesThenFollowPlainOrder) {
    using Source = SSHHostProfile::Source;
    // Covers each way into a group: a star outranks the host's own group (config-star is in Work),
    // a group literally named Favorites joins the starred hosts, and hosts without a group fall
    // under Saved or ~/.ssh/config by their source.
    const std::vector<SSHHostProfile> merged{
        host("config-plain", std::nullopt, Source::sshConfig),
        host("config-star", "Work", Source::sshConfig, true),
        host("dev-box", "dev"),
        host("saved-plain"),
        host("work-box", "Work"),
        host("named-favorites", "Favorites"),
        host("saved-star", std::nullopt, Source::manual, true),
    };
    const auto groups = HostList::groups(merged, "");
    // Plain order compares character codes: capitals come before small letters, so Work precedes
    // dev, and the tilde comes after both.
    EXPECT_EQ(keysOf(groups),
              (std::vector<std::string>{"Favorites", "Saved", "Work", "dev", "~/.ssh/config"}));
    std::vector<std::string> headings;
    for (const auto& key : keysOf(groups))
        headings.push_back(HostList::heading(key));
    EXPECT_EQ(headings, (std::vector<std::string>{"FAVORITES", "SAVED", "WORK", "DEV", "~/.SSH/CONFIG"}));
    // Inside a group the merged order holds: the configuration's favourite before the saved ones.
    EXPECT_EQ(labelsOf(groups.front().hosts),
              (std::vector<std::string>{"config-star", "named-favorites", "saved-star"}));
}

TEST(HostList, HeadingsUpperCaseWithoutTheUsersLanguage) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // Under Turkish rules the first i would become a dotted capital. The sharp s turns into two
    // letters, so a heading can be longer than its key.
    const Case cases[] = {
        {"istanbul", "ISTANBUL"}, {"stra\u00DFe", "STRASSE"}, {"\u00E9t\u00E9", "\u00C9T\u00C9"}};
    test::forEachCase(cases, [](const Case& c) { EXPECT_EQ(HostList::heading(c.input), c.expected); });
}

TEST(HostList, FilterLooksAtTheLabelThenTheGroupOnly) {
    SSHHostProfile byHost = host("alpha");
    // Only the host name and the user contain "prod" here, while the label stays "alpha"; the PROD
    // case would list it if the filter looked at either.
    byHost.host = "prod.example";
    byHost.user = "prod";
    const std::vector<SSHHostProfile> merged{host("prod-db"), host("web", "Production"), byHost,
                                             host("dev", "staging")};
    struct Case {
        std::string input;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"PROD", {"prod-db", "web"}},
        {"", {"prod-db", "web", "alpha", "dev"}},
        {" ", {}}, // not trimmed: no label or group holds a space
        {"zzz", {}},
    };
    test::forEachCase(cases, [&](const Case& c) {
        std::vector<std::string> shown;
        for (const auto& group : HostList::groups(merged, c.input))
            for (const auto& label : labelsOf(group.hosts))
                shown.push_back(label);
        // Grouping reorders the hosts, so both sides are sorted and only the set of hosts counts
        // here.
        std::sort(shown.begin(), shown.end());
        auto expected = c.labels;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
    });
}

TEST(HostList, DetailLineShowsEachPartOnlyWhenSet) {
    struct Case {
        std::optional<std::string> user;
        std::optional<std::int64_t> port;
        std::optional<std::string> jump;
        std::string expected;
    };
    // Port 22 is shown when it is set, although it is SSH's default: only an absent value hides a
    // part. A list of jump hosts appears as written.
    const Case cases[] = {
        {"deploy", 2222, "bastion", "deploy@db1:2222 via bastion"},
        {std::nullopt, std::nullopt, std::nullopt, "db1"},
        {std::nullopt, 22, std::nullopt, "db1:22"},
        {"root", std::nullopt, "j1,j2", "root@db1 via j1,j2"},
    };
    test::forEachCase(cases, [](const Case& c) {
        // The label differs from the host name, so a detail line built from the label would fail
        // every case.
        SSHHostProfile profile = host("Database");
        profile.host = "db1";
        profile.user = c.user;
        profile.port = c.port;
        profile.proxyJump = c.jump;
        EXPECT_EQ(HostList::detail(profile), c.expected);
    });
}

TEST(HostList, StarringMovesASavedHostToTheEndAndUnstarringAConfigHostDropsItsCopy) {
    const std::vector<SSHHostProfile> saved{host("A", "g"), host("B", "g"), host("C", "g")};
    auto once = HostList::toggledFavorite(saved, saved[0]);
    // A is taken from the front and appended with its star, while B and C keep their order.
    EXPECT_EQ(labelsOf(once), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(once.back().isFavorite);
    auto twice = HostList::toggledFavorite(once, once.back());
    // Unstarring a saved host keeps it in the list; A was already last, so the order does not
    // change.
    EXPECT_EQ(labelsOf(twice), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_FALSE(twice.back().isFavorite);

    const SSHHostProfile config = host("web1", std::nullopt, SSHHostProfile::Source::sshConfig);
    auto starred = HostList::toggledFavorite(saved, config);
    // The configuration's host was not among the three saved ones, so starring it adds a fourth
    // entry, which keeps its sshConfig source.
    ASSERT_EQ(starred.size(), 4u);
    EXPECT_TRUE(starred.back().isFavorite);
    EXPECT_EQ(starred.back().source, SSHHostProfile::Source::sshConfig);
    // That source makes the difference: unstarring removes the added entry instead of keeping it
    // as with A, and the list equals the one before the star.
    EXPECT_EQ(HostList::toggledFavorite(starred, starred.back()), saved);
}

TEST(HostsPanelTexts, SessionToolTipCountsRunningSessions) {
    // Zero has a wording of its own; from one upwards the number goes into one fixed text, with
    // "(s)" even for a single session.
    EXPECT_EQ(HostsPanelTexts::sessionsToolTip(0), "No open session");
    EXPECT_EQ(HostsPanelTexts::sessionsToolTip(1), "1 open session(s)");
    EXPECT_EQ(HostsPanelTexts::sessionsToolTip(3), "3 open session(s)");
}

} // namespace
} // namespace ravlen
