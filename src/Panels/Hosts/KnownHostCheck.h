#pragma once
// One host's known-hosts check as the hosts panel makes it. Everything SSH is read from one home folder,
// the application environment's: the client configuration at ~/.ssh/config and the known-hosts file at
// ~/.ssh/known_hosts, which is handed to ssh-keygen by name, so the answer never depends on how
// ssh-keygen itself would find a home.

#include "SSHKit/KnownHostsInspector.h"
#include "SSHKit/SSHConfigFileSystem.h"
#include "SSHKit/SSHConfigIndex.h"
#include "SSHKit/SSHHostProfile.h"
#include "Support/Uuid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ravlen::KnownHostCheck {

struct Target {
    Uuid id;
    std::string host;                 // the alias or name as stored
    std::optional<std::int64_t> port; // a saved host's own; a configuration host takes its alias's
    SSHHostProfile::Source source = SSHHostProfile::Source::manual;

    static Target of(const SSHHostProfile& host) { return {host.id, host.host, host.port, host.source}; }
};

std::string configPath(const std::string& homeFolder);
std::string knownHostsPath(const std::string& homeFolder);

// What ssh-keygen is asked about a host: the `HostName` the configuration gives it, else the host as
// stored, and the port the host list shows (a configuration host's from its alias, never another
// configuration line's for a saved host).
struct Lookup {
    std::string name;
    std::optional<std::int64_t> port;
    bool operator==(const Lookup&) const = default;
};

Lookup lookup(const Target& target, const SSHConfigIndex& config);
// The lookups of a pass's hosts, from ~/.ssh/config read once for all of them.
// A stop ends the read early, with lookups that must be dropped.
std::vector<Lookup> lookups(const std::vector<Target>& targets, const std::string& homeFolder,
                            const SSHConfigFileSystem& fileSystem, std::stop_token stop = {});

// Blocks while ssh-keygen runs.
KnownHostStatus status(const Lookup& lookup, const std::string& homeFolder,
                       std::shared_ptr<const SSHProcessRunning> runner, std::stop_token stop);

} // namespace ravlen::KnownHostCheck
