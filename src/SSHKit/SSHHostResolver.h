#pragma once
// Resolving aliases against a configuration in time that grows with the file, not with the square of
// its hosts. The directives are taken in runs that share one Host or Match line, each run reduced to
// the first value of each setting it holds; an alias looks only at the runs whose Host line names it,
// at the runs with a pattern that matches it (found through an index of the patterns' literal
// beginnings and ends) and at the runs that apply to every alias (Match all, settings before any Host
// line). The rules are SSHConfig::resolve's: in file order, the first applying value of each setting
// wins.

#include "SSHKit/SSHConfig.h"
#include "SSHKit/SSHPatternIndex.h"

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

    // An alias longer than any host a command hands to ssh is not looked up: nothing can open it, and
    // a long one would cost its length for every pattern. It comes back with no settings.
    SSHConfigHost resolve(std::string_view alias) const;
    static bool isResolvable(std::string_view alias);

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
    struct Run {
        bool always = false; // otherwise the Host line's names and patterns decide
        // What can still keep an alias out once a name or pattern of the line took it in.
        std::unordered_set<std::string_view> negatedNames;
        std::vector<std::string_view> negatedPatterns;
        Settings settings;
    };

    void addRun(const SSHConfig::Condition& condition, const std::vector<SSHConfig::Directive>& directives,
                std::size_t first, std::size_t end);
    // The alias matched one of the run's names or patterns: only the negations are left to test.
    static bool isNegated(const Run& run, std::string_view alias);
    static void take(SSHConfigHost& host, const Settings& settings,
                     std::unordered_set<std::string_view>& identityFiles);

    std::vector<Run> runs_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> runsNaming_; // ascending run indices
    SSHPatternIndex patterns_;
    std::vector<std::size_t> alwaysRuns_; // ascending
};

} // namespace ravlen
