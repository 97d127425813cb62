#include "SSHKit/SSHConfig.h"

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

} // namespace

bool SSHConfig::Condition::applies(std::string_view alias) const {
    switch (kind) {
    case Kind::always:
        return true;
    case Kind::never:
        return false;
    case Kind::hosts:
        break;
    }
    bool matched = false;
    for (const auto& pattern : patterns) {
        if (!SSHWildcard::matches(pattern.text, alias))
            continue;
        if (pattern.negated)
            return false;
        matched = true;
    }
    return matched;
}

SSHConfigHost SSHConfig::resolve(std::string_view alias) const {
    SSHConfigHost host;
    host.alias = std::string(alias);
    for (const auto& directive : directives) {
        if (!directive.condition.applies(alias))
            continue;
        const std::string& value = directive.arguments.front();
        const std::string& keyword = directive.keyword;
        if (keyword == "hostname") {
            if (!host.hostName)
                host.hostName = value;
        } else if (keyword == "user") {
            if (!host.user)
                host.user = value;
        } else if (keyword == "proxyjump") {
            if (!host.proxyJump)
                host.proxyJump = value;
        } else if (keyword == "forwardagent") {
            if (!host.forwardAgent) {
                const std::string lowered = utf8::lowercased(value);
                host.forwardAgent = !(lowered == "no" || lowered == "false");
            }
        } else if (keyword == "port") {
            if (!host.port)
                host.port = portValue(value);
        } else if (keyword == "identityfile") {
            if (std::find(host.identityFiles.begin(), host.identityFiles.end(), value) ==
                host.identityFiles.end()) {
                host.identityFiles.push_back(value);
            }
        }
    }
    return host;
}

std::vector<SSHConfigHost> SSHConfig::hosts() const {
    std::vector<SSHConfigHost> resolved;
    resolved.reserve(aliases.size());
    for (const auto& alias : aliases)
        resolved.push_back(resolve(alias));
    return resolved;
}

} // namespace ravlen
