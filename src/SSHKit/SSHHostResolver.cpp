#include "SSHKit/SSHHostResolver.h"

#include "SSHKit/SSHWildcard.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <charconv>

namespace ravlen {
namespace {

// A decimal integer with an optional sign, as "Port +22" is written by some people.
std::optional<int> portValue(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (number < 1 || number > 65535)
        return std::nullopt;
    return static_cast<int>(number);
}

// A pattern without "*" or "?" matches exactly the text it spells.
bool isName(std::string_view pattern) {
    return pattern.find_first_of("*?") == std::string_view::npos;
}

bool anyMatches(const std::vector<std::string_view>& patterns, std::string_view alias) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](std::string_view pattern) { return SSHWildcard::matches(pattern, alias); });
}

template <class T> void keepFirst(std::optional<T>& kept, const std::optional<T>& value) {
    if (!kept)
        kept = value;
}

} // namespace

SSHHostResolver::SSHHostResolver(const SSHConfig& config) {
    const auto& directives = config.directives;
    std::size_t first = 0;
    for (std::size_t index = 1; index <= directives.size(); ++index) {
        const auto& opening = directives[first].condition;
        // A run goes on while the directives share one Host or Match line (or none).
        if (index < directives.size() && directives[index].condition.kind == opening.kind &&
            directives[index].condition.patterns == opening.patterns) {
            continue;
        }
        addRun(opening, directives, first, index);
        first = index;
    }
}

void SSHHostResolver::addRun(const SSHConfig::Condition& condition,
                             const std::vector<SSHConfig::Directive>& directives, std::size_t first,
                             std::size_t end) {
    using Kind = SSHConfig::Condition::Kind;
    if (first == end || condition.kind == Kind::never)
        return;
    Run run;
    run.always = condition.kind == Kind::always;
    if (!run.always) {
        if (!condition.patterns)
            return;
        for (const auto& pattern : *condition.patterns) {
            const std::string_view text = pattern.text;
            if (isName(text))
                (pattern.negated ? run.hosts.negatedNames : run.hosts.names).insert(text);
            else
                (pattern.negated ? run.hosts.negatedPatterns : run.hosts.patterns).push_back(text);
        }
        if (run.hosts.names.empty() && run.hosts.patterns.empty())
            return; // only negations: it applies to no alias
    }

    Settings& settings = run.settings;
    std::unordered_set<std::string_view> identityFiles;
    for (std::size_t index = first; index < end; ++index) {
        const std::string& keyword = directives[index].keyword;
        const std::string_view value = directives[index].arguments.front();
        if (keyword == "hostname") {
            keepFirst(settings.hostName, std::optional(value));
        } else if (keyword == "user") {
            keepFirst(settings.user, std::optional(value));
        } else if (keyword == "proxyjump") {
            keepFirst(settings.proxyJump, std::optional(value));
        } else if (keyword == "forwardagent") {
            const std::string lowered = utf8::lowercased(value);
            keepFirst(settings.forwardAgent, std::optional(!(lowered == "no" || lowered == "false")));
        } else if (keyword == "port") {
            keepFirst(settings.port, portValue(value));
        } else if (keyword == "identityfile") {
            if (identityFiles.insert(value).second)
                settings.identityFiles.push_back(value);
        }
    }

    const std::size_t runIndex = runs_.size();
    // A Host line with a pattern may apply to any alias; one of names only, to those names.
    if (run.always || !run.hosts.patterns.empty()) {
        anyAliasRuns_.push_back(runIndex);
    } else {
        for (const std::string_view name : run.hosts.names)
            runsNaming_[name].push_back(runIndex);
    }
    runs_.push_back(std::move(run));
}

bool SSHHostResolver::applies(const Run& run, std::string_view alias, bool named) {
    if (run.always)
        return true;
    const Hosts& hosts = run.hosts;
    if (!named && !hosts.names.contains(alias) && !anyMatches(hosts.patterns, alias))
        return false;
    return !hosts.negatedNames.contains(alias) && !anyMatches(hosts.negatedPatterns, alias);
}

void SSHHostResolver::take(SSHConfigHost& host, const Settings& settings,
                           std::unordered_set<std::string_view>& identityFiles) {
    const auto keepText = [](std::optional<std::string>& kept, const std::optional<std::string_view>& value) {
        if (!kept && value)
            kept = std::string(*value);
    };
    keepText(host.hostName, settings.hostName);
    keepText(host.user, settings.user);
    keepText(host.proxyJump, settings.proxyJump);
    keepFirst(host.port, settings.port);
    keepFirst(host.forwardAgent, settings.forwardAgent);
    for (const std::string_view file : settings.identityFiles) {
        if (identityFiles.insert(file).second)
            host.identityFiles.emplace_back(file);
    }
}

SSHConfigHost SSHHostResolver::resolve(std::string_view alias) const {
    SSHConfigHost host;
    host.alias = std::string(alias);
    static const std::vector<std::size_t> none;
    const auto found = runsNaming_.find(alias);
    const std::vector<std::size_t>& naming = found == runsNaming_.end() ? none : found->second;
    std::unordered_set<std::string_view> identityFiles;
    // Both lists ascend, so merging them visits the runs in file order.
    auto named = naming.begin();
    auto any = anyAliasRuns_.begin();
    while (named != naming.end() || any != anyAliasRuns_.end()) {
        const bool takeNamed = any == anyAliasRuns_.end() || (named != naming.end() && *named < *any);
        const std::size_t index = takeNamed ? *named++ : *any++;
        if (applies(runs_[index], alias, takeNamed))
            take(host, runs_[index].settings, identityFiles);
    }
    return host;
}

} // namespace ravlen
