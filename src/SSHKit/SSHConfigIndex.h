#pragma once
// A read configuration kept for resolving its aliases one at a time, when each is shown or used: the
// parsed configuration and its resolver together, immutable once made, so one copy is shared by every
// reader on any thread. Making it costs what reading the file costs; resolving one alias costs what its
// own Host lines and the patterns that may match it cost, never the whole host list.

#include "SSHKit/SSHConfig.h"
#include "SSHKit/SSHHostResolver.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ravlen {

class SSHConfigIndex {
public:
    explicit SSHConfigIndex(SSHConfig config = {});
    // The resolver holds views into the configuration it was made from, so neither may move.
    SSHConfigIndex(const SSHConfigIndex&) = delete;
    SSHConfigIndex& operator=(const SSHConfigIndex&) = delete;

    const SSHConfig& config() const { return config_; }
    // The concrete aliases in order of first appearance, each once.
    const std::vector<std::string>& aliases() const { return config_.aliases; }
    const std::vector<std::string>& notes() const { return config_.notes; }
    // Where the alias stands in aliases(), if it is one of them; found without a search.
    std::optional<std::size_t> positionOf(std::string_view alias) const;
    // As SSHConfig::resolve; safe to call from any thread.
    SSHConfigHost resolve(std::string_view alias) const { return resolver_.resolve(alias); }

private:
    const SSHConfig config_;
    const SSHHostResolver resolver_;
    std::unordered_map<std::string_view, std::size_t> positions_; // views into config_.aliases
};

} // namespace ravlen
