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

// N blocks of one pattern that no index can narrow ("Host *7*"), then `aliases` hosts each named by
// `name(k)`, every one of which is tested against every pattern.
template <class Name> std::string starredPatternsConfig(int patterns, int aliases, Name name) {
    std::string text;
    for (int index = 0; index < aliases; ++index)
        text += "Host " + name(index) + "\n  HostName " + address(index) + "\n";
    for (int index = 0; index < patterns; ++index)
        text += "Host *" + std::to_string(index) + "*\n  User u" + std::to_string(index) + "\n";
    return text;
}

// "h7-" and then `piece` again and again, to `length` bytes.
inline std::string longName(int index, std::string_view piece, std::size_t length) {
    std::string name = "h" + std::to_string(index) + "-";
    while (name.size() < length)
        name += piece;
    name.resize(length);
    return name;
}

// The same, to `characters` code points of a text whose code points all take `bytes` bytes.
inline std::string longNameOf(int index, std::string_view piece, std::size_t characters, std::size_t bytes) {
    std::string name = "h" + std::to_string(index) + "-";
    std::size_t count = name.size();
    for (; count + piece.size() / bytes <= characters; count += piece.size() / bytes)
        name += piece;
    for (std::size_t at = 0; count < characters; at += bytes, ++count)
        name += piece.substr(at, bytes);
    return name;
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
    // COUNT "Host *N*" patterns and 200 aliases of 255 characters.
    if (shape == "stars")
        return starredPatternsConfig(
            count, 200, [](int index) { return longName(index, "abcdefghijklmnopqrstuvwxyz", 255); });
    // COUNT "Host *N*" patterns and 200 short aliases outside ASCII.
    if (shape == "stars-non-ascii")
        return starredPatternsConfig(
            count, 200, [](int index) { return "h\u00f4te-" + std::to_string(index) + "-\u00f1and\u00fa"; });
    // COUNT "Host *N*" patterns and 20 aliases of 50,000 characters.
    if (shape == "stars-huge")
        return starredPatternsConfig(
            count, 20, [](int index) { return longName(index, "abcdefghijklmnopqrstuvwxyz", 50000); });
    // COUNT hosts of 60,000-character names, in ASCII and in CJK.
    if (shape == "long-names")
        return starredPatternsConfig(
            0, count, [](int index) { return longName(index, "abcdefghijklmnopqrstuvwxyz", 60000); });
    if (shape == "long-names-cjk")
        return starredPatternsConfig(0, count, [](int index) {
            return longNameOf(index, "\u6f22\u5b57\u540d\u524d\u4e3b\u6a5f", 60000, 3);
        });
    return {};
}

} // namespace ravlen::bench
