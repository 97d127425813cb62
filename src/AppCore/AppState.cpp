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
    // This instance is the folder's only one, so a temporary file there is a dead write's.
    if (environment_.persists)
        environment_.locations.removeTemporaryLeftovers();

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
std::vector<SSHHostProfile> AppState::hostList() const {
    return SSHHostProfile::mergeAliases(sshConfig_->aliases(), manualHosts_);
}

struct AppState::SSHConfigRead {
    std::shared_ptr<const SSHConfigIndex> changed; // none when the file reads as the kept one
};

void AppState::readSSHConfig() {
    calls_.run(
        sshConfigCall,
        [home = environment_.homeFolder, files = environment_.sshConfigFiles,
         kept = sshConfig_](std::stop_token stop) {
            // A newer read stops this one at its next step: its answer would be dropped.
            SSHConfigParser parser{files, home, 16};
            parser.stop = stop;
            SSHConfig parsed = parser.parseFile(home + "/.ssh/config");
            if (stop.stop_requested())
                return SSHConfigRead{};
            auto read = std::make_shared<const SSHConfigIndex>(std::move(parsed));
            if (stop.stop_requested())
                return SSHConfigRead{};
            // Compared here, not on the GUI thread: a large configuration takes a while to compare too.
            return SSHConfigRead{read->config() == kept->config() ? nullptr : std::move(read)};
        },
        [this](SSHConfigRead read) { takeSSHConfig(std::move(read)); });
}

void AppState::takeSSHConfig(SSHConfigRead read) {
    hasReadSSHConfig_ = true;
    if (read.changed) {
        std::shared_ptr<const SSHConfigIndex> previous = std::exchange(sshConfig_, std::move(read.changed));
        emit configHostsChanged();
        // A configuration of millions of hosts takes seconds to free: the hold on the one replaced goes on
        // another thread (the last one, unless a reader still has it).
        calls_.run(
            "ssh-config-freeing-" + std::to_string(++configsFreed_),
            [previous = std::move(previous)](std::stop_token) mutable {
                previous.reset();
                return true;
            },
            [](bool) {});
    }
    emit sshConfigRead();
}

std::optional<SSHHostProfile> AppState::hostProfile(const std::string& alias) const {
    // A fleet asks this once a pane: the aliases are looked up, not searched.
    auto found = SSHHostProfile::firstNamed(
        sshConfig_->aliases(), manualHosts_, alias,
        [config = sshConfig_.get()](std::string_view name) { return config->positionOf(name); });
    if (found && found->source == SSHHostProfile::Source::sshConfig)
        found->takeConfigSettings(sshConfig_->resolve(found->host));
    return found;
}

std::optional<SSHHostProfile> AppState::hostProfile(const SessionKind::Ssh& host) const {
    if (!host.hostID)
        return hostProfile(host.hostAlias);
    if (const SSHHostProfile* saved = manualHost(*host.hostID))
        return *saved;
    if (!sshConfig_->positionOf(host.hostAlias))
        return std::nullopt;
    // The configuration's host of that very alias, with the label a saved copy gives it; never another
    // alias that a saved copy labels with this one's name.
    auto found = SSHHostProfile::firstNamed({host.hostAlias}, manualHosts_, host.hostAlias);
    found->takeConfigSettings(sshConfig_->resolve(found->host));
    return found;
}

const SSHHostProfile* AppState::manualHost(const Uuid& id) const {
    const auto found =
        std::find_if(manualHosts_.begin(), manualHosts_.end(), [&](const SSHHostProfile& host) {
            return host.id == id && host.source == SSHHostProfile::Source::manual;
        });
    return found == manualHosts_.end() ? nullptr : &*found;
}

bool AppState::hostDependsOnSSHConfig(const SessionKind::Ssh& host) const {
    return !host.hostID || manualHost(*host.hostID) == nullptr;
}

bool AppState::hostProfileAwaitsSSHConfig(const SessionKind::Ssh& host) const {
    if (host.hostID)
        return false;
    return hostProfileAwaitsSSHConfig(host.hostAlias);
}

namespace {

bool hostIsNamed(const SSHHostProfile& host, const std::string& alias) {
    return host.host == alias || host.label == alias;
}

} // namespace

bool AppState::hostProfileAwaitsSSHConfig(const std::string& alias) const {
    return !hasReadSSHConfig_ &&
           std::any_of(manualHosts_.begin(), manualHosts_.end(),
                       [&](const SSHHostProfile& host) { return hostIsNamed(host, alias); });
}

void AppState::setProviders(std::vector<AIProviderConfig> providers) {
    assign(providers_, std::move(providers), &AppState::providersChanged);
}
void AppState::addStorageWarning(std::string warning) {
    // The same problem found twice shows once.
    StorageWarningKey key{warning, std::nullopt};
    putStorageWarning(std::move(key), std::move(warning));
}

void AppState::putStorageWarning(StorageWarningKey key, std::string warning) {
    auto warnings = storageWarnings_;
    auto keys = storageWarningKeys_;
    const auto standing = std::find(keys.begin(), keys.end(), key);
    if (standing == keys.end()) {
        warnings.push_back(std::move(warning));
        keys.push_back(std::move(key));
    } else {
        warnings[static_cast<std::size_t>(standing - keys.begin())] = std::move(warning);
    }
    publishStorageWarnings(std::move(warnings), std::move(keys));
}

void AppState::dropSaveWarnings(const std::string& path) {
    std::vector<std::string> warnings;
    std::vector<StorageWarningKey> keys;
    for (std::size_t index = 0; index < storageWarningKeys_.size(); ++index) {
        const StorageWarningKey& key = storageWarningKeys_[index];
        if (key.saveFailure && key.subject == path)
            continue;
        warnings.push_back(storageWarnings_[index]);
        keys.push_back(key);
    }
    publishStorageWarnings(std::move(warnings), std::move(keys));
}

void AppState::publishStorageWarnings(std::vector<std::string> warnings,
                                      std::vector<StorageWarningKey> keys) {
    storageWarningKeys_ = std::move(keys);
    assign(storageWarnings_, std::move(warnings), &AppState::storageWarningsChanged);
}

} // namespace ravlen
