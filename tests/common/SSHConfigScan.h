/*
 * Works out what a client configuration gives for one alias by walking the directives in file
 * order. Each directive's condition is tested afresh against the alias, and those that apply fill
 * the result, where the first usable value of a field stays. Nothing is cached or kept between
 * calls, so a result depends only on the configuration and the alias.
 */
#pragma once
// The resolution rules of the SSH client configuration read plainly, one directive at a time against its
// whole Host line: the reference the indexed resolver is compared with (tests and the fuzz target).

#include "SSHKit/SSHConfig.h"
#include "SSHKit/SSHHostResolver.h"
#include "SSHKit/SSHWildcard.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::test {

// A matching negated pattern rejects the whole line wherever it stands: with "*.lan !db.lan",
// db.lan first matches and is then refused. A line of negated patterns alone applies to nothing.
inline bool scannedLineApplies(const SSHConfig::Condition& condition, std::string_view alias) {
    if (condition.kind != SSHConfig::Condition::Kind::hosts)
        return condition.kind == SSHConfig::Condition::Kind::always;
    bool matched = false;
    for (const auto& pattern : *condition.patterns) {
        if (SSHWildcard::matchesBytes(pattern.text, alias)) {
            if (pattern.negated)
                return false;
            matched = true;
        }
    }
    return matched;
}

inline std::optional<int> scannedPort(const std::string& text) {
    std::string digits = text.starts_with('+') ? text.substr(1) : text;
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Leading zeros go before the length check, so "+00022" gives 22, while "000" ends up empty
    // and gives no port. Five digits at most keep std::stoi in range.
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    const int port = std::stoi(digits);
    return port <= 65535 ? std::optional(port) : std::nullopt;
}

inline SSHConfigHost scannedHost(const SSHConfig& config, const std::string& alias) {
    SSHConfigHost host;
    host.alias = alias;
    if (!SSHHostResolver::isResolvable(alias))
        return host;
    for (const auto& directive : config.directives) {
        if (!scannedLineApplies(directive.condition, alias))
            continue;
        const std::string& value = directive.arguments.front();
        const std::string& keyword = directive.keyword;
        if (keyword == "hostname" && !host.hostName)
            host.hostName = value;
        if (keyword == "user" && !host.user)
            host.user = value;
        if (keyword == "proxyjump" && !host.proxyJump)
            host.proxyJump = value;
        if (keyword == "forwardagent" && !host.forwardAgent)
            host.forwardAgent = utf8::lowercased(value) != "no" && utf8::lowercased(value) != "false";
        // An unusable port leaves the field empty, so a later directive can still set it.
        if (keyword == "port" && !host.port)
            host.port = scannedPort(value);
        if (keyword == "identityfile" && std::find(host.identityFiles.begin(), host.identityFiles.end(),
                                                   value) == host.identityFiles.end())
            host.identityFiles.push_back(value);
    }
    return host;
}

} // namespace ravlen::test
