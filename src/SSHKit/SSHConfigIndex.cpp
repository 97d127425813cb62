/*
 * Pairs a configuration with its resolver and a map from alias to position.
 */
#include "SSHKit/SSHConfigIndex.h"

#include <utility>

namespace ravlen {

// The resolver and the map keys view strings in config_, not the parameter, which has been moved
// from by then.
SSHConfigIndex::SSHConfigIndex(SSHConfig config) : config_(std::move(config)), resolver_(config_) {
    positions_.reserve(config_.aliases.size());
    for (std::size_t index = 0; index < config_.aliases.size(); ++index)
        positions_.emplace(config_.aliases[index], index); // the first of a repeated alias stays
}

std::optional<std::size_t> SSHConfigIndex::positionOf(std::string_view alias) const {
    const auto found = positions_.find(alias);
    return found == positions_.end() ? std::nullopt : std::optional(found->second);
}

} // namespace ravlen
