// Loading the stores at creation, the explicit saves and the one-second timer.

#include "AppCore/AppModel.h"

namespace ravlen {

// Hands back the stored value if there is one, else the caller's fallback. The name is the word
// the user reads in a warning, so it has to fit "The ... file could not be read".
template <class T> T AppModel::load(const VersionedStore<T>& store, T fallback, const std::string& name) {
    LoadOutcome<T> outcome = store.load();
    if (auto value = outcome.value())
        return std::move(*value);
    // An outcome with no value that is neither recovered nor unreadable passes through here
    // silently and just yields the fallback.
    warnIfUnread(outcome, name);
    return fallback;
}

// The two cases differ in what became of the file: a recovered one was moved aside, an unreadable
// one still lies where it was. With the name "snippets" and a backup called old.json, the first
// reads "The snippets file could not be read and was set aside as old.json. Defaults are in use."
template <class T> void AppModel::warnIfUnread(const LoadOutcome<T>& outcome, const std::string& name) {
    if (const auto* recovered = outcome.recoveredCase()) {
        std::string warning = "The " + name + " file could not be read and was set aside";
        if (recovered->backup)
            warning += " as " + recovered->backup->filename().string();
        addStorageWarning(warning + ". Defaults are in use.");
    }
    if (const auto* unreadable = outcome.unreadableCase()) {
        const bool permission = unreadable->cause == LoadOutcome<T>::Unreadable::Cause::permission;
        addStorageWarning("The " + name +
                          (permission ? " file could not be read (permission denied)"
                                      : " file is larger than 8 MiB, so it was not read,") +
                          " and was left as it is. Defaults are in use.");
    }
}

// Takes no fallback, unlike load: an empty result tells the caller that there is no session to
// restore, and a warning has been added if the file was there but unread.
std::optional<WorkspaceSnapshot> AppModel::loadLastSession() {
    LoadOutcome<WorkspaceSnapshot> outcome = stores_.loadLastSession();
    warnIfUnread(outcome, "last session");
    return outcome.value();
}

// A model that does not persist returns before touching the store. A failed write becomes a
// storage warning rather than an error for the caller, and the value in memory stays as it is.
template <class T> void AppModel::save(const VersionedStore<T>& store, const T& value) {
    if (!environment_.persists)
        return;
    auto saved = store.save(value);
    if (!saved)
        addStorageWarning("Could not save: " + saved.error().description());
}

// The template bodies live in this file, so other source files can link just against the types
// instantiated here. A store of a new type that is loaded or saved elsewhere needs its own line in
// this list.
template AppSettings AppModel::load(const VersionedStore<AppSettings>&, AppSettings, const std::string&);
template std::vector<Snippet> AppModel::load(const VersionedStore<std::vector<Snippet>>&,
                                             std::vector<Snippet>, const std::string&);
template std::vector<WorkspaceSnapshot> AppModel::load(const VersionedStore<std::vector<WorkspaceSnapshot>>&,
                                                       std::vector<WorkspaceSnapshot>, const std::string&);
template std::vector<SSHHostProfile> AppModel::load(const VersionedStore<std::vector<SSHHostProfile>>&,
                                                    std::vector<SSHHostProfile>, const std::string&);
template std::vector<AIProviderConfig> AppModel::load(const VersionedStore<std::vector<AIProviderConfig>>&,
                                                      std::vector<AIProviderConfig>, const std::string&);
template void AppModel::save(const VersionedStore<AppSettings>&, const AppSettings&);
template void AppModel::save(const VersionedStore<WorkspaceSnapshot>&, const WorkspaceSnapshot&);
template void AppModel::save(const VersionedStore<std::vector<WorkspaceSnapshot>>&,
                             const std::vector<WorkspaceSnapshot>&);

void AppModel::saveHosts() {
    save(hostStore_, manualHosts_);
}
void AppModel::saveSnippets() {
    save(stores_.snippets, snippets_);
}
void AppModel::saveProviders() {
    save(providerStore_, providers_);
}

// Each start gets a new generation, which retires the tick an earlier start left pending. After
// two starts in a row from 0, the tick carrying 1 finds 2 and stops, so a single chain goes on.
void AppModel::startTimer() {
    ++timerGeneration_;
    timerRunning_ = true;
    scheduleTimerTick(timerGeneration_);
}

void AppModel::scheduleTimerTick(std::uint64_t generation) {
    scheduler().schedule(std::chrono::seconds(1), this, [this, generation] {
        // Checked when the tick fires, since a scheduled tick is not withdrawn.
        // terminateAllSessions ends the chain through this test by clearing the flag and raising
        // the generation.
        if (!timerRunning_ || generation != timerGeneration_)
            return;
        sampleSessions();
        // The next tick is booked after the sampling is done, so a slow sample delays the
        // following one instead of overlapping it.
        scheduleTimerTick(generation);
    });
}

void AppModel::sampleSessions() {
    // Copied: a sample may report a job's end, and what that starts must not disturb this walk.
    const auto sessions = sessions_;
    for (const auto& [pane, session] : sessions)
        session->refreshProcessState();
    // Comes after the walk, so whatever follows the tick finds the sessions already refreshed.
    bumpTick();
}

} // namespace ravlen
