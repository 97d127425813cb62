/*
 * Compares conditions by value and resolves aliases by handing this configuration to an
 * SSHHostResolver.
 */
#include "SSHKit/SSHConfig.h"

#include "SSHKit/SSHHostResolver.h"

namespace ravlen {

bool SSHConfig::Condition::operator==(const Condition& other) const {
    if (kind != other.kind)
        return false;
    // Settles directives that share one list without comparing its patterns.
    if (patterns == other.patterns)
        return true;
    // A null list counts as empty, so it equals a list without patterns.
    const std::size_t count = patterns ? patterns->size() : 0;
    const std::size_t otherCount = other.patterns ? other.patterns->size() : 0;
    return count == otherCount && (count == 0 || *patterns == *other.patterns);
}

SSHConfigHost SSHConfig::resolve(std::string_view alias) const {
    return SSHHostResolver(*this).resolve(alias);
}

std::vector<SSHConfigHost> SSHConfig::hosts() const {
    // Made once and used for every alias.
    const SSHHostResolver resolver(*this);
    std::vector<SSHConfigHost> resolved;
    resolved.reserve(aliases.size());
    for (const auto& alias : aliases)
        resolved.push_back(resolver.resolve(alias));
    return resolved;
}

} // namespace ravlen
