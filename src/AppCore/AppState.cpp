#include "AppCore/AppState.h"

#include "AppCore/StoreCodecs.h"
#include "SSHKit/SSHConfigParser.h"

#include <algorithm>

namespace ravlen {

namespace {

#ifndef RAVLEN_VERSION
#define RAVLEN_VERSION "1.0"
#endif

} // namespace

AppState::AppState(const AppEnvironment& environment, QObject* parent)
    : QObject(parent), environment_(environment), stores_(environment_.locations),
      hostStore_(environment_.locations.hosts(), 1, {}, StoreCodecs::hosts()),
      providerStore_(environment_.locations.providers(), 1, {}, StoreCodecs::providers()),
      appVersion_(RAVLEN_VERSION) {
    // A folder that cannot be made shows up later as failed saves.
    (void)environment_.locations.prepare();

    // Assigned through the setter while the defaults are in place, so a stored record that differs
    // runs the settings reaction once: written back, the last session dropped in private mode.
    setSettings(load(stores_.settings, AppSettings(), "settings"));
    setSnippets(load(stores_.snippets, SessionStores::starterSnippets(), "snippets"));
    setSavedWorkspaces(load(stores_.workspaces, std::vector<WorkspaceSnapshot>{}, "workspaces"));
    setManualHosts(load(hostStore_, std::vector<SSHHostProfile>{}, "hosts"));
    setProviders(load(providerStore_, std::vector<AIProviderConfig>{}, "assistant providers"));
    warnIfHistoryUnread();

    readSSHConfig();
}

void AppState::setSnippets(std::vector<Snippet> snippets) {
    assign(snippets_, std::move(snippets), &AppState::snippetsChanged);
}
void AppState::setSavedWorkspaces(std::vector<WorkspaceSnapshot> workspaces) {
    assign(savedWorkspaces_, std::move(workspaces), &AppState::savedWorkspacesChanged);
}
void AppState::setManualHosts(std::vector<SSHHostProfile> hosts) {
    assign(manualHosts_, std::move(hosts), &AppState::manualHostsChanged);
}
void AppState::setConfigHosts(std::vector<SSHConfigHost> hosts) {
    assign(configHosts_, std::move(hosts), &AppState::configHostsChanged);
}
std::vector<SSHHostProfile> AppState::hostList() const {
    return SSHHostProfile::merge(configHosts_, manualHosts_);
}

struct AppState::SSHConfigRead {
    std::vector<SSHConfigHost> hosts;
    std::vector<std::string> notes;
};

void AppState::readSSHConfig() {
    calls_.run(
        sshConfigCall,
        [home = environment_.homeFolder](std::stop_token) {
            const SSHConfigParser parser{SSHConfigFileSystem::live(), home, 16};
            SSHConfig config = parser.parseFile(home + "/.ssh/config");
            return SSHConfigRead{config.hosts(), std::move(config.notes)};
        },
        [this](SSHConfigRead read) { takeSSHConfig(std::move(read)); });
}

void AppState::takeSSHConfig(SSHConfigRead read) {
    hasReadSSHConfig_ = true;
    sshConfigNotes_ = std::move(read.notes);
    setConfigHosts(std::move(read.hosts));
    emit sshConfigRead();
}

namespace {

bool hostIsNamed(const SSHHostProfile& host, const std::string& alias) {
    return host.host == alias || host.label == alias;
}

} // namespace

std::optional<SSHHostProfile> AppState::hostProfile(const std::string& alias) const {
    const auto hosts = hostList();
    const auto found = std::find_if(hosts.begin(), hosts.end(),
                                    [&](const SSHHostProfile& host) { return hostIsNamed(host, alias); });
    return found == hosts.end() ? std::nullopt : std::optional(*found);
}

bool AppState::hostProfileAwaitsSSHConfig(const std::string& alias) const {
    return !hasReadSSHConfig_ &&
           std::any_of(manualHosts_.begin(), manualHosts_.end(),
                       [&](const SSHHostProfile& host) { return hostIsNamed(host, alias); });
}

void AppState::setProviders(std::vector<AIProviderConfig> providers) {
    assign(providers_, std::move(providers), &AppState::providersChanged);
}
void AppState::setStorageWarnings(std::vector<std::string> warnings) {
    assign(storageWarnings_, std::move(warnings), &AppState::storageWarningsChanged);
}
void AppState::addStorageWarning(std::string warning) {
    // A save that keeps failing the same way (each autosave of a kept file, say) shows one banner.
    if (std::find(storageWarnings_.begin(), storageWarnings_.end(), warning) != storageWarnings_.end())
        return;
    auto warnings = storageWarnings_;
    warnings.push_back(std::move(warning));
    setStorageWarnings(std::move(warnings));
}

} // namespace ravlen
