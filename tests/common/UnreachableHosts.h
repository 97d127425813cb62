#pragma once
// Saved hosts named "node 0", "node 1"...: an ssh to any of them fails at once with no name looked up,
// since each is a loopback address on a port nothing listens on.

#include "SSHKit/SSHHostProfile.h"
#include "common/LoopbackSshd.h"

#include <string>
#include <vector>

namespace ravlen::test {

// The hosts spread over the first `addresses` loopback addresses.
inline std::vector<SSHHostProfile> unreachableHosts(int count, int addresses = 1) {
    const int port = freeLoopbackPort();
    std::vector<SSHHostProfile> hosts;
    for (int index = 0; index < count; ++index) {
        SSHHostProfile host;
        host.id = Uuid::random();
        host.label = "node " + std::to_string(index);
        host.host = "127.0.0." + std::to_string(1 + index % addresses);
        host.port = port;
        hosts.push_back(host);
    }
    return hosts;
}

} // namespace ravlen::test
