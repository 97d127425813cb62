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

// N blocks whose single alias is non-ASCII text ("Host ŝerveŕ-7-Ωmega"), as hosts named in another
// script are: a palette title of them cannot be scored byte by byte.
inline std::string nonAsciiConfig(int blocks) {
    std::string text;
    for (int index = 0; index < blocks; ++index) {
        const std::string number = std::to_string(index);
        text += "Host \u015Derv\u00E9\u0155-" + number + "-\u03A9mega\n  HostName " + address(index) + "\n";
    }
    return text;
}

// One Host line of N aliases named in base 36 ("a0" to "a18hn"), short enough that two million of them
// stay within the reader's bound of a file.
inline std::string shortOneLineConfig(int aliases) {
    std::string text = "Host";
    for (int index = 0; index < aliases; ++index) {
        std::string name;
        for (int rest = index;; rest /= 36) {
            name.insert(name.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[rest % 36]);
            if (rest < 36)
                break;
        }
        text += " a" + name;
    }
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
    if (shape == "short-line")
        return shortOneLineConfig(count);
    if (shape == "non-ascii")
        return nonAsciiConfig(count);
    return {};
}

} // namespace ravlen::bench
