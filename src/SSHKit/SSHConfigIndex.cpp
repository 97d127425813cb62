#include "SSHKit/SSHConfigIndex.h"

#include <utility>

namespace ravlen {

SSHConfigIndex::SSHConfigIndex(SSHConfig config) : config_(std::move(config)), resolver_(config_) {}

} // namespace ravlen
