// Every alias of a generated configuration of a few thousand hosts resolves by the rules a short file
// shows: in file order the first value of each setting wins, patterns and negations decide which Host
// lines apply, Match all applies to every alias and any other Match line to none.

#include "SSHKit/SSHConfigIndex.h"
#include "SSHKit/SSHConfigParser.h"
#include "common/CaseTable.h"
#include "common/SSHConfigScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;
constexpr int generatedNodes = 2000;

std::string nodeAddress(int index) {
    return "10." + std::to_string(index / 256) + "." + std::to_string(index % 256) + ".1";
}

// Settings before any Host line, a pattern with a negation, then one block per node with the odd
// ones out every few nodes (an invalid port first, a line that negates its own name, a Match host
// line, a second Host line naming the node with another alias), then Match all and Host *.
std::string generatedConfig() {
    std::string text =
        "IdentityFile ~/.ssh/first\nHost *.lab !gate.lab\n  ProxyJump gate.lab\n  User lab-user\n";
    for (int index = 0; index < generatedNodes; ++index) {
        const std::string node = "node" + std::to_string(index);
        text += "Host " + node + (index % 2 == 0 ? " " + node + ".lab" : "") + "\n";
        text += "  HostName " + nodeAddress(index) + "\n";
        if (index % 3 == 0)
            text += "  Port 70000\n";
        text += "  Port " + std::to_string(1000 + index) + "\n";
        text += "  IdentityFile ~/.ssh/" + node + "\n  IdentityFile ~/.ssh/first\n";
        if (index % 4 == 1)
            text +=
                "Host " + node + " !" + node + "\n  User shadowed\nMatch host " + node + "\n  User matched\n";
        if (index % 5 == 2)
            text +=
                "Host \"" + node + "\" spare" + std::to_string(index) + "\n  User named\n  ForwardAgent no\n";
    }
    text += "Host gate.lab\n  HostName 10.255.255.254\n";
    text += "Match all\n  User everyone\n  ForwardAgent yes\n";
    text += "Host *\n  Port 22\n  IdentityFile ~/.ssh/last\n";
    return text;
}

TEST(SSHHostResolution, AGeneratedFleetResolvesAliasByAliasAsTheRulesSay) {
    const std::string home = "/home/u";
    const SSHConfigParser parser{SSHConfigFileSystem::inMemory({{home + "/.ssh/config", generatedConfig()}}),
                                 home, 16};
    const SSHConfig config = parser.parseFile("~/.ssh/config");
    const std::vector<SSHConfigHost> hosts = config.hosts();
    ASSERT_EQ(hosts.size(), config.aliases.size());
    // Every node, every other node's .lab name, every fifth node's spare name, the gate.
    ASSERT_EQ(hosts.size(), std::size_t(generatedNodes + generatedNodes / 2 + generatedNodes / 5 + 1));

    const auto node = [](int index) {
        const std::string name = "node" + std::to_string(index);
        return Strings{"~/.ssh/first", "~/.ssh/" + name, "~/.ssh/last"};
    };
    const Strings defaultKeys{"~/.ssh/first", "~/.ssh/last"};
    const std::optional<std::string> none;
    const SSHConfigHost cases[] = {
        // alias, hostName, user, port, proxyJump, identityFiles, forwardAgent
        {"node0", nodeAddress(0), "everyone", 1000, none, node(0), true},
        {"node0.lab", nodeAddress(0), "lab-user", 1000, "gate.lab", node(0), true},
        {"node1", nodeAddress(1), "everyone", 1001, none, node(1), true},
        {"node2", nodeAddress(2), "named", 1002, none, node(2), false},
        {"spare2", none, "named", 22, none, defaultKeys, false},
        {"node3", nodeAddress(3), "everyone", 1003, none, node(3), true},
        {"node1001", nodeAddress(1001), "everyone", 1001 + 1000, none, node(1001), true},
        {"node1002.lab", nodeAddress(1002), "lab-user", 1002 + 1000, "gate.lab", node(1002), true},
        {"node1997", nodeAddress(1997), "named", 1997 + 1000, none, node(1997), false},
        {"node1999", nodeAddress(1999), "everyone", 1999 + 1000, none, node(1999), true},
        {"gate.lab", "10.255.255.254", "everyone", 22, none, defaultKeys, true},
    };
    test::forEachCase(cases, [&](const SSHConfigHost& expected) {
        SCOPED_TRACE(expected.alias);
        const auto listed = std::find(config.aliases.begin(), config.aliases.end(), expected.alias);
        ASSERT_NE(listed, config.aliases.end());
        EXPECT_EQ(hosts[std::size_t(listed - config.aliases.begin())], expected);
    });
    // One alias on its own resolves the same, and one no Host line names takes what applies to all.
    EXPECT_EQ(config.resolve("node2"), hosts[3]); // after node0, node0.lab and node1
    EXPECT_EQ(config.resolve("elsewhere"),
              (SSHConfigHost{"elsewhere", none, "everyone", 22, none, defaultKeys, true}));
}

// Host lines that mix names with patterns of every shape the resolver files differently: a literal
// beginning ("n12.*", "n12?"), a literal end ("*.lab"), both ("n12.*.lab"), neither ("*lab*"), keys
// that begin one another (n1, n12, n123), negations, non-ASCII and combining marks, Match lines.
std::string patternedFleetConfig(std::uint32_t seed, int blocks) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    const std::vector<std::string> zones{"lab", "prod", "\u00FCn\u00EF", "e\u0301", "x"};
    std::string text = "User early\n";
    for (int index = 0; index < blocks; ++index) {
        const std::string name = "n" + std::to_string(pick(std::size_t(blocks)));
        const std::string& zone = zones[pick(zones.size())];
        std::string line = "Host " + name;
        switch (pick(9)) {
        case 0:
            line += " " + name + ".*";
            break;
        case 1:
            line += " *." + zone;
            break;
        case 2:
            line += " " + name + "?";
            break;
        case 3:
            line += " *" + zone + "*";
            break;
        case 4:
            line += " " + name + ".*." + zone + " !" + name + ".bad." + zone;
            break;
        case 5:
            line += " " + name + "* !" + name.substr(0, 2) + "?*";
            break;
        case 6:
            line = "Host " + name + "." + zone + " e*";
            break;
        case 7:
            line = "Match " + std::string(pick(2) ? "all" : "host " + name);
            break;
        default:
            line += " " + name;
            break;
        }
        text += line + "\n  HostName h" + std::to_string(index) + "\n";
        if (pick(2))
            text += "  User u" + std::to_string(index) + "\n";
        if (pick(3) == 0)
            text += "  Port " + std::to_string(pick(70000)) + "\n";
        text += "  IdentityFile k" + std::to_string(pick(20)) + "\n";
        if (pick(4) == 0)
            text += "  ForwardAgent " + std::string(pick(2) ? "no" : "yes") + "\n";
    }
    return text + "Host *\n  Port 22\n";
}

// The resolver looks only at the lines whose names or patterns' literal parts fit an alias: it must
// still find every line a plain scan of the whole file finds, in the same order.
TEST(SSHHostResolution, PatternedFleetsResolveAsAPlainScanOfEveryLineDoes) {
    const std::string home = "/home/u";
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const SSHConfigParser parser{
            SSHConfigFileSystem::inMemory({{home + "/.ssh/config", patternedFleetConfig(seed, 200)}}), home,
            16};
        const SSHConfig config = parser.parseFile("~/.ssh/config");
        const std::vector<SSHConfigHost> hosts = config.hosts();
        ASSERT_EQ(hosts.size(), config.aliases.size());
        ASSERT_GT(hosts.size(), 100u);
        for (std::size_t index = 0; index < hosts.size(); ++index)
            ASSERT_EQ(hosts[index], test::scannedHost(config, config.aliases[index]))
                << config.aliases[index];
        for (const std::string alias :
             {"", "n", "n1", "n12.", "n12.a.lab", "n7.bad.lab", "n3x", "a.\u00FCn\u00EF", "e", "e\u0301",
              "ex", "e\u0301.lab", "lab", "n40.e\u0301"})
            EXPECT_EQ(config.resolve(alias), test::scannedHost(config, alias)) << alias;
    }
}

// Shapes no index of the patterns' ends narrows, small: second patterns with no literal end ("*x7y*"), or
// with ends every alias shares ("h*7*h"); one line of many names; settings before, between and after.
std::string shapesNoIndexNarrows(int blocks) {
    std::string text = "User first\n";
    for (int index = 0; index < blocks; ++index) {
        const std::string number = std::to_string(index);
        text += "Host h" + number + " *x" + number + "y*\n  Port " + std::to_string(1000 + index) + "\n";
        text += "Host g" + number + " h*" + number + "*h\n  HostName n" + number + "\n";
    }
    text += "Host";
    for (int index = 0; index < blocks; ++index)
        text += " a" + std::to_string(index) + " !h" + std::to_string(index * 7);
    return text + "\n  ProxyJump gate\nMatch all\n  IdentityFile k\nHost *\n  ForwardAgent no\n";
}

// The application keeps the configuration and resolves an alias when it is shown or used: that must give
// what resolving every alias up front gave, whichever alias is asked first and however often.
TEST(SSHHostResolution, AKeptConfigurationResolvesEachAliasAsResolvingThemAllDid) {
    const std::string home = "/home/u";
    struct Case {
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {"generated fleet", generatedConfig()},
        {"patterned fleet", patternedFleetConfig(4, 300)},
        {"shapes no index narrows", shapesNoIndexNarrows(150)},
        {"nothing", ""},
    };
    test::forEachCase(cases, [&](const Case& c) {
        const SSHConfigParser parser{SSHConfigFileSystem::inMemory({{home + "/.ssh/config", c.text}}), home,
                                     16};
        const SSHConfig config = parser.parseFile("~/.ssh/config");
        const std::vector<SSHConfigHost> eager = config.hosts();
        const SSHConfigIndex kept(parser.parseFile("~/.ssh/config"));
        ASSERT_EQ(kept.aliases(), config.aliases);
        // From the last alias back, each twice.
        for (std::size_t index = eager.size(); index-- > 0;) {
            ASSERT_EQ(kept.resolve(kept.aliases()[index]), eager[index]) << kept.aliases()[index];
            ASSERT_EQ(kept.resolve(kept.aliases()[index]), eager[index]) << kept.aliases()[index];
        }
        for (const std::string alias : {"h7", "x7y", "hx7yh", "a14", "elsewhere", ""})
            EXPECT_EQ(kept.resolve(alias), test::scannedHost(config, alias)) << alias;
        // Each alias is found where it stands, without a search; a name that is none is not.
        for (std::size_t index = 0; index < kept.aliases().size(); ++index)
            ASSERT_EQ(kept.positionOf(kept.aliases()[index]), index) << kept.aliases()[index];
        for (const std::string name : {"elsewhere", "", "h*"})
            EXPECT_EQ(kept.positionOf(name), std::nullopt) << name;
    });
}

// Host patterns match as ssh matches them, byte by byte (each answer below is what `ssh -G` gives): where
// matching over user-perceived characters gave another answer, the row is marked.
TEST(SSHHostResolution, NonAsciiAliasesResolveAsSshMatchesThem) {
    const std::string config = "Host h?st\n  User one-byte\n"
                               "Host e*\n  User e-prefix\n"
                               "Host *\u0301\n  User combining-end\n"
                               "Host ??\n  User two-bytes\n"
                               "Host *\u00e9*\n  User has-e-acute\n"
                               "Host caf\u00e9 *\u6f22*\n  User named\n"
                               "Host *\n  User none\n";
    const SSHConfigIndex index(
        SSHConfigParser{SSHConfigFileSystem::inMemory({{"/h/.ssh/config", config}}), "/h", 16}.parseFile(
            "~/.ssh/config"));
    struct Case {
        std::string input;
        std::string user;
    };
    const Case cases[] = {
        {"h\u00e9st", "has-e-acute"}, // "?" takes one byte of the two of "\u00e9" (was one-byte)
        {"hxst", "one-byte"},
        {"e\u0301", "e-prefix"}, // begins with the byte "e" (was none)
        {"\u00e9", "two-bytes"}, // two bytes (was has-e-acute)
        {"\u00e9\u00e9", "has-e-acute"},
        {"x", "none"},
        {"caf\u00e9", "has-e-acute"},
        {"cafe\u0301", "combining-end"},
        {"xx", "two-bytes"},
        {"\u6f22\u5b57", "named"},
        {"ab\u6f22", "named"},
        {"h\u00e9", "has-e-acute"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        EXPECT_EQ(index.resolve(c.input).user, c.user);
        EXPECT_EQ(index.resolve(c.input), test::scannedHost(index.config(), c.input));
    });
}

// The longest host a command hands to ssh is 255 bytes: a longer alias is not looked up at all.
TEST(SSHHostResolution, AnAliasLongerThanAnyHostSshIsGivenHasNoSettings) {
    const std::string fits(255, 'a');
    const std::string over(256, 'a');
    const SSHConfigIndex index(SSHConfigParser{
        SSHConfigFileSystem::inMemory(
            {{"/h/.ssh/config", "Host " + fits + " " + over + "\n  User named\nHost a*\n  Port 2222\n"}}),
        "/h", 16}
                                   .parseFile("~/.ssh/config"));
    EXPECT_EQ(index.resolve(fits).user, "named");
    EXPECT_EQ(index.resolve(fits).port, 2222);
    const SSHConfigHost unresolved = index.resolve(over);
    EXPECT_EQ(unresolved.alias, over);
    EXPECT_EQ(unresolved, SSHConfigHost{.alias = over});
}

} // namespace
} // namespace ravlen
