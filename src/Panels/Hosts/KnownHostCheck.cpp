/*
 * Finds out under which name and port a host would stand in known_hosts, then asks
 * KnownHostsInspector for its status. lookups() parses the configuration once for a whole pass,
 * and status() is then called for one lookup at a time.
 */
#include "Panels/Hosts/KnownHostCheck.h"

#include "SSHKit/SSHConfigParser.h"

namespace ravlen::KnownHostCheck {

std::string configPath(const std::string& homeFolder) {
    return homeFolder + "/.ssh/config";
}

std::string knownHostsPath(const std::string& homeFolder) {
    return homeFolder + "/.ssh/known_hosts";
}

// A configuration host takes its port from the configuration alone, a saved one keeps its own.
// With HostName build and Port 2222 under alias web, the first gives build and 2222; a saved web
// with port 22 gives build and 22.
Lookup lookup(const Target& target, const SSHConfigIndex& config) {
    const SSHConfigHost resolved = config.resolve(target.host);
    std::optional<std::int64_t> port = target.port;
    if (target.source == SSHHostProfile::Source::sshConfig)
        port = resolved.port ? std::optional<std::int64_t>(*resolved.port) : std::nullopt;
    return {resolved.hostName.value_or(target.host), port};
}

std::vector<Lookup> lookups(const std::vector<Target>& targets, const std::string& homeFolder,
                            const SSHConfigFileSystem& fileSystem, std::stop_token stop) {
    SSHConfigParser parser{fileSystem, homeFolder, 16};
    parser.stop = std::move(stop);
    const SSHConfigIndex config(parser.parseFile(configPath(homeFolder)));
    std::vector<Lookup> found;
    // One lookup per target in the same order, because callers use one index for both.
    found.reserve(targets.size());
    for (const Target& target : targets)
        found.push_back(lookup(target, config));
    return found;
}

KnownHostStatus status(const Lookup& lookup, const std::string& homeFolder,
                       std::shared_ptr<const SSHProcessRunning> runner, std::stop_token stop) {
    const KnownHostsInspector inspector{std::move(runner), knownHostsPath(homeFolder)};
    return inspector.status(lookup.name, lookup.port, std::move(stop));
}

} // namespace ravlen::KnownHostCheck
