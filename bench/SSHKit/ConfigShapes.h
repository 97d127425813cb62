#pragma once
// Generated ~/.ssh/config texts of many hosts, shared by the configuration benchmark and the hosts panel's.

#include <string>
#include <string_view>

namespace ravlen::bench {

inline std::string address(int index) {
    return "10." + std::to_string(index / 65536) + "." + std::to_string(index / 256 % 256) + "." +
           std::to_string(index % 256);
}

// Defaults for a domain and for everything, as real configurations have them, around N blocks of one
// or two names each with the usual four settings.
inline std::string fleetConfig(int blocks) {
    std::string text = "Host *.internal !bastion.internal\n  ProxyJump bastion.internal\n\n";
    for (int index = 0; index < blocks; ++index) {
        const std::string number = std::to_string(index);
        text += "Host node-" + number + (index % 3 == 0 ? " node-" + number + ".internal" : "") + "\n";
        text += "  HostName " + address(index) + "\n";
        text += "  User deploy" + std::to_string(index % 7) + "\n";
        text += "  Port " + std::to_string(2200 + index % 100) + "\n";
        text += "  IdentityFile ~/.ssh/fleet-" + std::to_string(index % 5) + "\n";
    }
    text += "\nHost *\n  User nobody\n  IdentityFile ~/.ssh/id_ed25519\n  ForwardAgent no\n";
    return text;
}

// Every block also carries a pattern for its own domain ("Host node-7 node-7.*"), as a fleet written to
// reach each host by any of its longer names would: every line then holds a pattern.
inline std::string patternedFleetConfig(int blocks) {
    std::string text;
    for (int index = 0; index < blocks; ++index) {
        const std::string name = "node-" + std::to_string(index);
        text += "Host " + name + " " + name + ".*\n";
        text += "  HostName " + address(index) + "\n";
        text += "  User deploy" + std::to_string(index % 7) + "\n";
    }
    text += "\nHost *\n  User nobody\n  IdentityFile ~/.ssh/id_ed25519\n";
    return text;
}

// N blocks whose second pattern has no literal beginning or end ("Host h7 *x7y*"): no index of the
// patterns' ends can narrow them, so every alias is tested against every one of them.
inline std::string unanchoredPatternsConfig(int blocks) {
    std::string text;
    for (int index = 0; index < blocks; ++index) {
        const std::string number = std::to_string(index);
        text += "Host h" + number + " *x" + number + "y*\n  User u" + number + "\n";
    }
    return text;
}

// N blocks whose second pattern's literal ends every alias shares ("Host h7 h*7*h"): each of them is
// filed under "h", where every alias looks.
inline std::string sharedEndsPatternsConfig(int blocks) {
    std::string text;
    for (int index = 0; index < blocks; ++index) {
        const std::string number = std::to_string(index);
        text += "Host h" + number + " h*" + number + "*h\n  User u" + number + "\n";
    }
    return text;
}

// N plain blocks of one name and three settings each.
inline std::string blocksConfig(int blocks) {
    std::string text;
    for (int index = 0; index < blocks; ++index) {
        text += "Host host-" + std::to_string(index) + "\n  HostName " + address(index) +
                "\n  User deploy\n  Port " + std::to_string(2200 + index % 100) + "\n";
    }
    return text;
}

// One Host line naming N aliases, with one setting under it.
inline std::string oneLineConfig(int aliases) {
    std::string text = "Host";
    for (int index = 0; index < aliases; ++index)
        text += " a" + std::to_string(index);
    text += "\n  User deploy\n";
    return text;
}

// The shape a benchmark names on its command line; empty for an unknown name.
inline std::string configOfShape(std::string_view shape, int count) {
    if (shape == "blocks")
        return blocksConfig(count);
    if (shape == "line")
        return oneLineConfig(count);
    if (shape == "unanchored")
        return unanchoredPatternsConfig(count);
    if (shape == "shared-ends")
        return sharedEndsPatternsConfig(count);
    if (shape == "fleet")
        return fleetConfig(count);
    return {};
}

} // namespace ravlen::bench
