#pragma once
// Resolving aliases against a configuration in time that grows with the file, not with the square of
// its hosts. The directives are taken in runs that share one Host or Match line, each run reduced to
// the first value of each setting it holds; an alias looks only at the runs whose Host line names it
// and at the runs that may apply to any alias (patterns, Match all, settings before any Host line).
// The rules are SSHConfig::resolve's: in file order, the first applying value of each setting wins.

#include "SSHKit/SSHConfig.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ravlen {

class SSHHostResolver {
public:
    // Holds views into `config`, which must outlive the resolver.
    explicit SSHHostResolver(const SSHConfig& config);

    SSHConfigHost resolve(std::string_view alias) const;

private:
    // The first value of each setting in one run of directives, as resolving keeps them.
    struct Settings {
        std::optional<std::string_view> hostName;
        std::optional<std::string_view> user;
        std::optional<int> port; // the first valid one: an invalid port is passed over
        std::optional<std::string_view> proxyJump;
        std::optional<bool> forwardAgent;
        std::vector<std::string_view> identityFiles; // in order, without duplicates
    };
    // A Host line split by what a test against it needs: names compare whole, patterns match.
    struct Hosts {
        std::unordered_set<std::string_view> names;
        std::vector<std::string_view> patterns;
        std::unordered_set<std::string_view> negatedNames;
        std::vector<std::string_view> negatedPatterns;
    };
    struct Run {
        bool always = false; // otherwise `hosts` decides
        Hosts hosts;
        Settings settings;
    };

    void addRun(const SSHConfig::Condition& condition, const std::vector<SSHConfig::Directive>& directives,
                std::size_t first, std::size_t end);
    // `named`: the alias is one of the run's names, so only the negations are left to test.
    static bool applies(const Run& run, std::string_view alias, bool named);
    static void take(SSHConfigHost& host, const Settings& settings,
                     std::unordered_set<std::string_view>& identityFiles);

    std::vector<Run> runs_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> runsNaming_; // ascending run indices
    std::vector<std::size_t> anyAliasRuns_;                                     // ascending
};

} // namespace ravlen
