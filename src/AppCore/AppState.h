#pragma once
// What the application keeps and shows outside its windows: the settings record, the stores on disk,
// the saved snippets, workspaces, hosts and assistant providers, the desktop's appearance options and
// the storage warnings. Observed fields have one change signal each, emitted only when a write changes
// the value. Reading or writing a store that fails becomes a storage warning, never an error.

#include "AIAssistant/AIProvider.h"
#include "AppCore/AppAction.h"
#include "AppCore/AppEnvironment.h"
#include "AppCore/BackgroundCalls.h"
#include "AppCore/SerialWriter.h"
#include "DesignSystem/MotionTokens.h"
#include "DesignSystem/TerminalTheme.h"
#include "SSHKit/SSHConfigIndex.h"
#include "SSHKit/SSHHostProfile.h"
#include "SessionStore/SessionStores.h"
#include "SettingsModel/AppSettings.h"
#include "TerminalCore/ObservedFields.h"
#include "WorkspaceKit/SessionKind.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class AppState final : public QObject, public ObservedFields<AppState> {
    Q_OBJECT

public:
    // Loads the settings and the stored lists (an unreadable file is set aside with a storage
    // warning) and starts reading the SSH client configuration (see readSSHConfig). The environment
    // outlives the state.
    explicit AppState(const AppEnvironment& environment, QObject* parent = nullptr);

    const SessionStores& stores() const { return stores_; }
    const VersionedStore<std::vector<SSHHostProfile>>& hostStore() const { return hostStore_; }
    const VersionedStore<std::vector<AIProviderConfig>>& providerStore() const { return providerStore_; }
    const std::string& appVersion() const { return appVersion_; }

    // Observed fields.
    const AppSettings& settings() const { return settings_; }
    // A changed record is stored, announced, then acted on: the reaction runs, the record is saved,
    // the last session is deleted when private mode turns on. An equal record changes nothing.
    void setSettings(AppSettings settings);
    const std::vector<Snippet>& snippets() const { return snippets_; }
    void setSnippets(std::vector<Snippet> snippets);
    const std::vector<WorkspaceSnapshot>& savedWorkspaces() const { return savedWorkspaces_; }
    void setSavedWorkspaces(std::vector<WorkspaceSnapshot> workspaces);
    const std::vector<SSHHostProfile>& manualHosts() const { return manualHosts_; }
    void setManualHosts(std::vector<SSHHostProfile> hosts);
    // The SSH configuration as last read, kept for resolving an alias when it is shown or used rather than
    // every alias up front; empty until the first read ends, never null. Any thread may resolve through it.
    const std::shared_ptr<const SSHConfigIndex>& sshConfig() const { return sshConfig_; }
    // The hosts of the SSH configuration, then the saved ones, without resolving any alias: a
    // configuration host's user, port and jump host are absent (SSHHostProfile::mergeAliases).
    std::vector<SSHHostProfile> hostList() const;
    // Reads ~/.ssh/config and every file it includes off the GUI thread, since a large one takes a
    // while and no window should wait for it: a configuration that differs from the one kept replaces it
    // (configHostsChanged), then sshConfigRead is emitted. A newer read supersedes one still running,
    // which stops at its next step.
    void readSSHConfig();
    bool hasReadSSHConfig() const { return hasReadSSHConfig_; }
    bool isReadingSSHConfig() const { return calls_.isRunning(sshConfigCall); }
    // What the last read left out (too large, too many includes), one line each.
    const std::vector<std::string>& sshConfigNotes() const { return sshConfig_->notes(); }
    // The first host of hostList() whose alias or label is `alias`, a configuration host with its alias
    // resolved; no other alias is.
    std::optional<SSHHostProfile> hostProfile(const std::string& alias) const;
    // The profile an ssh pane connects with. A pane opened from a saved host names it by id and keeps it
    // whatever other saved host shares its address, following its edits. Without such a saved host (none
    // named, or the one named deleted since) it is the configuration's host of the pane's alias, else
    // none: ssh resolves the alias itself. Only a pane that names no host is hostProfile(alias)'s.
    std::optional<SSHHostProfile> hostProfile(const SessionKind::Ssh& host) const;
    // False only for a pane whose id names a saved manual host: every other pane's profile is worked out
    // from the SSH configuration.
    bool hostDependsOnSSHConfig(const SessionKind::Ssh& host) const;
    // True until the configuration has been read when a saved host is named `alias`: it would stand in
    // for the configuration's host of that name, which comes first once read.
    bool hostProfileAwaitsSSHConfig(const std::string& alias) const;
    // The same for a pane: never for one whose id names a saved manual host.
    bool hostProfileAwaitsSSHConfig(const SessionKind::Ssh& host) const;
    const std::vector<AIProviderConfig>& providers() const { return providers_; }
    void setProviders(std::vector<AIProviderConfig> providers);
    bool systemIsDark() const { return systemIsDark_; }
    bool increaseContrast() const { return increaseContrast_; }
    bool reduceMotion() const { return reduceMotion_; }
    // Each shown as a banner in every window for as long as it stands.
    const std::vector<std::string>& storageWarnings() const { return storageWarnings_; }
    // Adds a warning; one already standing is not added again.
    void addStorageWarning(std::string warning);

    // The toolbar's buttons: the stored entries that name toolbar candidates, in stored order.
    std::vector<AppAction> toolbarActions() const;
    // Adds the action's button in candidate order, or removes every entry of it.
    void setToolbar(AppAction action, bool shown);

    // Appearance.
    TerminalTheme theme() const;
    // Reduced when the desktop's option or the motion setting asks for it.
    Motion motion() const;
    // Reads the desktop's appearance options; only changes are announced.
    void readSystemAppearance();

    // What follows a changed settings record outside the state (appearance, hot key, menus), run
    // after the change is announced; `previous` is the record it replaced.
    void setSettingsReaction(std::function<void(const AppSettings& previous)> reaction) {
        settingsReaction_ = std::move(reaction);
    }

    // The last session, repaired, to restore at launch; nothing when there is none to restore. A file
    // that cannot be read becomes a storage warning, as the other stores' do.
    std::optional<WorkspaceSnapshot> loadLastSession();
    // The explicit saves; nothing unless the environment persists. A failure becomes a storage warning.
    void saveHosts();
    void saveSnippets();
    void saveProviders();
    void saveWorkspaces();
    // Written before it returns, after any background write of the last session has ended; one still
    // waiting is dropped.
    void saveLastSession(const WorkspaceSnapshot& snapshot);
    // Encoded and written on the last session's writer thread, after the write in progress; it replaces
    // one still waiting. Its outcome becomes or drops the storage warning once back on the GUI thread,
    // unless a later save's outcome has been taken already.
    void saveLastSessionInBackground(WorkspaceSnapshot snapshot);
    // Deletes the last session's file once no background write of it is waiting or running, so that
    // none puts it back.
    void removeLastSession();
    // Returns once every background write of the last session has ended, the one waiting written too; its
    // outcome is taken on a later turn of the event loop. A quit that saves nothing itself waits here.
    void waitForLastSessionWrites() { lastSessionWriter_.waitUntilWritten(); }

signals:
    void settingsChanged();
    void snippetsChanged();
    void savedWorkspacesChanged();
    void manualHostsChanged();
    void configHostsChanged();
    void providersChanged();
    void systemIsDarkChanged();
    void increaseContrastChanged();
    void reduceMotionChanged();
    void storageWarningsChanged();
    // A read of the SSH configuration has ended, whether or not the hosts changed.
    void sshConfigRead();

private:
    // The saved manual host of that id, if any.
    const SSHHostProfile* manualHost(const Uuid& id) const;
    template <class T> T load(const VersionedStore<T>& store, T fallback, const std::string& name);
    // The storage warning for a store file that exists but gave no value; nothing otherwise.
    template <class T> void warnIfUnread(const LoadOutcome<T>& outcome, const std::string& name);
    // The history is read only when asked for; what stands in its place is reported at start-up.
    void warnIfHistoryUnread();
    // A failed save stands as one warning per store and kind of failure, its text that of the latest
    // such failure; the store's next successful save takes its warnings away.
    template <class T> void save(const VersionedStore<T>& store, const T& value);
    // A save's outcome for the store file at `path`: a failure's warning put up, or its warnings dropped.
    void takeSaveOutcome(const std::filesystem::path& path, const Status<StoreFailure>& saved);
    // What a storage warning stands for: a problem found in reading (its own text), or a store file
    // whose saves fail in one way.
    struct StorageWarningKey {
        std::string subject;
        std::optional<StoreFailure::Kind> saveFailure;
        bool operator==(const StorageWarningKey&) const = default;
    };
    // The warning standing for `key`: its text replaced in place, or added.
    void putStorageWarning(StorageWarningKey key, std::string warning);
    // Drops the warnings of the failed saves of the store at `path`.
    void dropSaveWarnings(const std::string& path);
    void publishStorageWarnings(std::vector<std::string> warnings, std::vector<StorageWarningKey> keys);
    struct SSHConfigRead;
    void takeSSHConfig(SSHConfigRead read);
    static constexpr const char* sshConfigCall = "ssh-config";

    const AppEnvironment& environment_;
    SessionStores stores_;
    VersionedStore<std::vector<SSHHostProfile>> hostStore_;
    VersionedStore<std::vector<AIProviderConfig>> providerStore_;
    std::string appVersion_;
    std::function<void(const AppSettings&)> settingsReaction_;

    AppSettings settings_;
    std::vector<Snippet> snippets_;
    std::vector<WorkspaceSnapshot> savedWorkspaces_;
    std::vector<SSHHostProfile> manualHosts_;
    std::shared_ptr<const SSHConfigIndex> sshConfig_ = std::make_shared<const SSHConfigIndex>();
    std::vector<AIProviderConfig> providers_;
    bool systemIsDark_ = true;
    bool increaseContrast_ = false;
    bool reduceMotion_ = false;
    std::vector<std::string> storageWarnings_;
    std::vector<StorageWarningKey> storageWarningKeys_; // one for each of storageWarnings_, in its order
    bool hasReadSSHConfig_ = false;
    std::uint64_t configsFreed_ = 0;
    BackgroundCalls calls_{this};
    // Declared last, so destroyed first: its write in progress ends while everything it reports to lives.
    SerialWriter lastSessionWriter_{this};
};

} // namespace ravlen
