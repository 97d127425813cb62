// Loading the stores at creation and the saves, each failure a storage warning.

#include "AppCore/AppState.h"

namespace ravlen {

namespace {

// A fragment, not a sentence: the leading space follows a store's name and the trailing comma
// leads into " and was left as it is", so both callers must supply those parts. With "The history"
// in front it reads "The history file is not a regular file, so it was not read, and was left as
// it is."
const char* const notRegularFileWarning = " file is not a regular file, so it was not read,";

} // namespace

// An outcome with no value that is neither recovered nor unreadable returns the fallback without
// any warning.
template <class T> T AppState::load(const VersionedStore<T>& store, T fallback, const std::string& name) {
    LoadOutcome<T> outcome = store.load();
    if (auto value = outcome.value())
        return std::move(*value);
    warnIfUnread(outcome, name);
    return fallback;
}

template <class T> void AppState::warnIfUnread(const LoadOutcome<T>& outcome, const std::string& name) {
    if (const auto* recovered = outcome.recoveredCase()) {
        std::string warning = "The " + name + " file could not be read and was set aside";
        // The backup's name is optional: without one the sentence simply ends at "set aside". Only
        // the file name is shown, not its folder.
        if (recovered->backup)
            warning += " as " + recovered->backup->filename().string();
        addStorageWarning(warning + ". Defaults are in use.");
    }
    if (const auto* unreadable = outcome.unreadableCase()) {
        using Cause = typename LoadOutcome<T>::Unreadable::Cause;
        std::string why;
        switch (unreadable->cause) {
        case Cause::permission:
            why = " file could not be read (permission denied)";
            break;
        case Cause::tooLarge:
            why = " file is larger than 8 MiB, so it was not read,";
            break;
        case Cause::notRegular:
            why = notRegularFileWarning;
            break;
        }
        addStorageWarning("The " + name + why + " and was left as it is. Defaults are in use.");
    }
}

void AppState::warnIfHistoryUnread() {
    if (stores_.history.isNotRegularFile())
        addStorageWarning(std::string("The history") + notRegularFileWarning +
                          " and was left as it is. Commands are not recorded.");
}

std::optional<WorkspaceSnapshot> AppState::loadLastSession() {
    LoadOutcome<WorkspaceSnapshot> outcome = stores_.loadLastSession();
    warnIfUnread(outcome, "last session");
    return outcome.value();
}

// In an environment that does not persist, nothing is written and no warning is put up or dropped.
template <class T> void AppState::save(const VersionedStore<T>& store, const T& value) {
    if (!environment_.persists)
        return;
    takeSaveOutcome(store.path, store.save(value));
}

// Both the direct saves and the last session's writer report here, so one rule covers every store.
void AppState::takeSaveOutcome(const std::filesystem::path& path, const Status<StoreFailure>& saved) {
    if (saved) {
        dropSaveWarnings(path.string());
        return;
    }
    // The key pairs path and kind. Two failures of one kind leave one banner with the second's
    // text, a failure of another kind adds a second banner, and the next success drops both.
    putStorageWarning({path.string(), saved.error().kind}, "Could not save: " + saved.error().description());
}

// The template bodies are visible only in this source file, while the constructor calls them from
// another one, so each type loaded there needs its instantiation here or the program does not
// link.
template AppSettings AppState::load(const VersionedStore<AppSettings>&, AppSettings, const std::string&);
template std::vector<Snippet> AppState::load(const VersionedStore<std::vector<Snippet>>&,
                                             std::vector<Snippet>, const std::string&);
template std::vector<WorkspaceSnapshot> AppState::load(const VersionedStore<std::vector<WorkspaceSnapshot>>&,
                                                       std::vector<WorkspaceSnapshot>, const std::string&);
template std::vector<SSHHostProfile> AppState::load(const VersionedStore<std::vector<SSHHostProfile>>&,
                                                    std::vector<SSHHostProfile>, const std::string&);
template std::vector<AIProviderConfig> AppState::load(const VersionedStore<std::vector<AIProviderConfig>>&,
                                                      std::vector<AIProviderConfig>, const std::string&);
// The settings are saved from another source file; the other saves are called below and
// instantiate themselves.
template void AppState::save(const VersionedStore<AppSettings>&, const AppSettings&);

void AppState::saveHosts() {
    save(hostStore_, manualHosts_);
}
void AppState::saveSnippets() {
    save(stores_.snippets, snippets_);
}
void AppState::saveProviders() {
    save(providerStore_, providers_);
}
void AppState::saveWorkspaces() {
    save(stores_.workspaces, savedWorkspaces_);
}
void AppState::saveLastSession(const WorkspaceSnapshot& snapshot) {
    if (!environment_.persists)
        return;
    // The snapshot can be captured by reference because the write has ended before this call
    // returns.
    lastSessionWriter_.writeNow(
        [&] { return stores_.lastSession.save(snapshot); },
        [this](const Status<StoreFailure>& saved) { takeSaveOutcome(stores_.lastSession.path, saved); });
}

void AppState::saveLastSessionInBackground(WorkspaceSnapshot snapshot) {
    if (!environment_.persists)
        return;
    // The store is copied: its codec and path are all the write needs, and the thread shares nothing.
    lastSessionWriter_.hand(
        [store = stores_.lastSession, snapshot = std::move(snapshot)] { return store.save(snapshot); },
        [this](const Status<StoreFailure>& saved) { takeSaveOutcome(stores_.lastSession.path, saved); });
}

void AppState::removeLastSession() {
    // Must come before the removal: a write still in progress could otherwise recreate the file
    // after private mode had it deleted.
    lastSessionWriter_.settle();
    stores_.lastSession.remove();
}

} // namespace ravlen
