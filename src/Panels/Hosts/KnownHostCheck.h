#pragma once
// One host's known-hosts check as the hosts panel makes it. Everything SSH is read from one home folder,
// the application environment's: the client configuration at ~/.ssh/config and the known-hosts file at
// ~/.ssh/known_hosts, which is handed to ssh-keygen by name, so the answer never depends on how
// ssh-keygen itself would find a home.

#include "SSHKit/KnownHostsInspector.h"
#include "Support/Uuid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace ravlen::KnownHostCheck {

struct Target {
    Uuid id;
    std::string host;                 // the alias or name as stored
    std::optional<std::int64_t> port; // the profile's own, never the configuration's
};

std::string configPath(const std::string& homeFolder);
std::string knownHostsPath(const std::string& homeFolder);

// The configuration is read again for every check: the `HostName` it gives the alias is what is looked
// up, else the host as stored. Blocks while ssh-keygen runs.
KnownHostStatus status(const Target& target, const std::string& homeFolder,
                       std::shared_ptr<const SSHProcessRunning> runner, std::stop_token stop);

} // namespace ravlen::KnownHostCheck
