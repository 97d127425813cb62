#pragma once
// The kept settings of an SSH client configuration, with the host blocks they belong to, and the
// resolution of an alias against them.

#include "SSHKit/SSHConfigHost.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct SSHConfig {
    struct HostPattern {
        bool negated = false; // the token began with "!"
        std::string text;     // without the "!"
        bool operator==(const HostPattern&) const = default;
    };

    struct Condition {
        enum class Kind {
            hosts,  // a Host line with its patterns
            always, // before any Host or Match line, and under Match all
            never,  // under any other Match line
        };
        Kind kind = Kind::always;
        // Only for hosts. Every directive under one Host line shares its list, so a long line is held
        // once however many settings follow it.
        std::shared_ptr<const std::vector<HostPattern>> patterns;
        // By kind and pattern values.
        bool operator==(const Condition& other) const;
    };

    struct Directive {
        Condition condition;
        std::string keyword;                // lower case, one of the kept keywords
        std::vector<std::string> arguments; // never empty
        bool operator==(const Directive&) const = default;
    };

    std::vector<Directive> directives; // file order, included files spliced in where they occur
    std::vector<std::string> aliases;  // concrete aliases in order of first appearance
    // What the reader left out because of its bounds (a file too large, too many included bytes or
    // files), one sentence each; empty when it read everything it was pointed at.
    std::vector<std::string> notes;

    bool operator==(const SSHConfig&) const = default;

    // One resolved host per alias, in order, in time that grows with the configuration's size, and with
    // the square of it for patterns no index narrows: for comparisons. The application resolves an alias
    // when it is shown or used, through SSHConfigIndex.
    std::vector<SSHConfigHost> hosts() const;
    // Any alias, listed or not; the first applying value of each setting wins.
    SSHConfigHost resolve(std::string_view alias) const;
};

} // namespace ravlen
