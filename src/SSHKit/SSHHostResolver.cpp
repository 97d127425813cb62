/*
 * Prepares the configuration's flat list of directives once, so that many aliases can be resolved
 * without walking it again. Neighbouring directives under the same condition become a run, which
 * is filed as applying always, by exact name or by wildcard pattern. Resolving an alias gathers
 * the runs filed for it, puts them in file order, drops those that negate it and keeps the first
 * value met for each setting. The runs hold views into the configuration's strings, so the
 * configuration must outlive the resolver and stay unchanged.
 */
#include "SSHKit/SSHHostResolver.h"

#include "SSHKit/SSHCommandBuilder.h"
#include "SSHKit/SSHWildcard.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <charconv>

namespace ravlen {
namespace {

// A decimal integer with an optional sign, as "Port +22" is written by some people.
std::optional<int> portValue(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The end check rejects trailing text such as "22abc". An invalid port counts as unset, so
    // after "Port 70000" a later "Port 22" still takes effect.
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
                       [&](std::string_view pattern) { return SSHWildcard::matchesBytes(pattern, alias); });
}

// The first value wins, as in ssh. An empty value leaves the setting open for a later directive.
template <class T> void keepFirst(std::optional<T>& kept, const std::optional<T>& value) {
    if (!kept)
        kept = value;
}

} // namespace

SSHHostResolver::SSHHostResolver(const SSHConfig& config) {
    const auto& directives = config.directives;
    std::size_t first = 0;
    // Runs one step past the last directive so that the final run is closed too. With conditions
    // A, A, B, B, B it adds the ranges 0 to 2 and 2 to 5, the end excluded. An empty list never
    // enters the loop, so directives[0] is not read.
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
    // Called once, after the last run has added its patterns and before any alias is resolved.
    patterns_.finish();
}

void SSHHostResolver::addRun(const SSHConfig::Condition& condition,
                             const std::vector<SSHConfig::Directive>& directives, std::size_t first,
                             std::size_t end) {
    using Kind = SSHConfig::Condition::Kind;
    if (first == end || condition.kind == Kind::never)
        return;
    Run run;
    run.always = condition.kind == Kind::always;
    std::vector<std::string_view> names;
    std::vector<std::string_view> patterns;
    if (!run.always) {
        if (!condition.patterns)
            return;
        // "Host web *.lan !db.lan" gives the name "web", the pattern "*.lan" and the negated name
        // "db.lan". Exact names go where a hash look-up finds them, so only real wildcards need
        // matching.
        for (const auto& pattern : *condition.patterns) {
            const std::string_view text = pattern.text;
            if (pattern.negated && isName(text))
                run.negatedNames.insert(text);
            else if (pattern.negated)
                run.negatedPatterns.push_back(text);
            else
                (isName(text) ? names : patterns).push_back(text);
        }
        if (names.empty() && patterns.empty())
            return; // only negations: it applies to no alias
    }

    Settings& settings = run.settings;
    std::unordered_set<std::string_view> identityFiles;
    for (std::size_t index = first; index < end; ++index) {
        const std::string& keyword = directives[index].keyword;
        // Needs at least one argument in each directive, since front() of an empty vector is
        // undefined.
        const std::string_view value = directives[index].arguments.front();
        if (keyword == "hostname") {
            keepFirst(settings.hostName, std::optional(value));
        } else if (keyword == "user") {
            keepFirst(settings.user, std::optional(value));
        } else if (keyword == "proxyjump") {
            keepFirst(settings.proxyJump, std::optional(value));
        } else if (keyword == "forwardagent") {
            const std::string lowered = utf8::lowercased(value);
            // Only "no" and "false" switch forwarding off. Any other value counts as on, because
            // ssh also accepts the path of an agent socket here.
            keepFirst(settings.forwardAgent, std::optional(!(lowered == "no" || lowered == "false")));
        } else if (keyword == "port") {
            keepFirst(settings.port, portValue(value));
        } else if (keyword == "identityfile") {
            // Identity files accumulate where the other settings keep one value; a repeated file
            // stays at its first place.
            if (identityFiles.insert(value).second)
                settings.identityFiles.push_back(value);
        }
    }

    // The index this run will have once it is appended at the end. Runs are added in file order,
    // so comparing indices compares positions in the file.
    const std::size_t runIndex = runs_.size();
    if (run.always)
        alwaysRuns_.push_back(runIndex);
    for (const std::string_view name : names) {
        auto& naming = runsNaming_[name];
        if (naming.empty() || naming.back() != runIndex) // "Host web web" names it once
            naming.push_back(runIndex);
    }
    for (const std::string_view pattern : patterns)
        patterns_.add(pattern, runIndex);
    runs_.push_back(std::move(run));
}

// One matching negation excludes the alias from the whole run, even if another name or pattern of
// the same line matches it.
bool SSHHostResolver::isNegated(const Run& run, std::string_view alias) {
    return run.negatedNames.contains(alias) || anyMatches(run.negatedPatterns, alias);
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
    // The set is shared by the runs of one resolution, so a file named in several Host blocks is
    // listed once, where it first appeared.
    for (const std::string_view file : settings.identityFiles) {
        if (identityFiles.insert(file).second)
            host.identityFiles.emplace_back(file);
    }
}

bool SSHHostResolver::isResolvable(std::string_view alias) {
    return alias.size() <= SSHCommandBuilder::longestHost;
}

SSHConfigHost SSHHostResolver::resolve(std::string_view alias) const {
    SSHConfigHost host;
    host.alias = std::string(alias);
    // An alias that is too long gets a host carrying only its alias, without any pattern being
    // matched against it.
    if (!isResolvable(alias))
        return host;
    // A copy, because the runs found by name and by pattern are appended to it.
    std::vector<std::size_t> applying = alwaysRuns_;
    if (const auto found = runsNaming_.find(alias); found != runsNaming_.end())
        applying.insert(applying.end(), found->second.begin(), found->second.end());
    patterns_.appendMatchingRuns(alias, applying);
    // In file order, each run once however many of its names and patterns took the alias in.
    std::sort(applying.begin(), applying.end());
    // Works only on the sorted list, since std::unique removes neighbouring duplicates: 0, 3, 2,
    // 2, 1 becomes 0, 1, 2, 3.
    applying.erase(std::unique(applying.begin(), applying.end()), applying.end());
    std::unordered_set<std::string_view> identityFiles;
    for (const std::size_t index : applying) {
        const Run& run = runs_[index];
        // Negations are checked only now because the look-ups above go by the positive names and
        // patterns alone. A run that always applies has none.
        if (run.always || !isNegated(run, alias))
            take(host, run.settings, identityFiles);
    }
    return host;
}

} // namespace ravlen
