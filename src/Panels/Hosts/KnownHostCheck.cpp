#include "Panels/Hosts/KnownHostCheck.h"

#include "SSHKit/SSHConfigParser.h"

namespace ravlen::KnownHostCheck {

std::string configPath(const std::string& homeFolder) {
    return homeFolder + "/.ssh/config";
}

std::string knownHostsPath(const std::string& homeFolder) {
    return homeFolder + "/.ssh/known_hosts";
}

KnownHostStatus status(const Target& target, const std::string& homeFolder,
                       std::shared_ptr<const SSHProcessRunning> runner, std::stop_token stop) {
    const SSHConfigParser parser{SSHConfigFileSystem::live(), homeFolder, 16};
    const SSHConfigHost resolved = parser.parseFile(configPath(homeFolder)).resolve(target.host);
    const KnownHostsInspector inspector{std::move(runner), knownHostsPath(homeFolder)};
    return inspector.status(resolved.hostName.value_or(target.host), target.port, std::move(stop));
}

} // namespace ravlen::KnownHostCheck
