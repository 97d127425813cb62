#pragma once
// The stores the application keeps for its own state, all in one data folder: the settings, the last
// session's layout, the saved workspaces, the snippets and the command history.

#include "SessionStore/HistoryStore.h"
#include "SessionStore/Snippet.h"
#include "SessionStore/StoreError.h"
#include "SessionStore/StoreLocations.h"
#include "SessionStore/VersionedStore.h"
#include "SettingsModel/AppSettings.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <optional>
#include <vector>

namespace ravlen {

struct SessionStores {
    StoreLocations locations;
    VersionedStore<AppSettings> settings;                      // version 1
    VersionedStore<WorkspaceSnapshot> lastSession;             // version 2, migrates from 1
    VersionedStore<std::vector<WorkspaceSnapshot>> workspaces; // version 1
    VersionedStore<std::vector<Snippet>> snippets;             // version 1
    HistoryStore history;                                      // at most 5000 entries

    // Touches no file.
    explicit SessionStores(StoreLocations locations);

    // The last session with every window repaired, ready to open, as `loaded`; a file that could not
    // be used comes back as the store gave it (set aside, or left unread) so the caller can say so;
    // `missing` when there is no file or no window is left after repair. Nothing is written back.
    LoadOutcome<WorkspaceSnapshot> loadLastSession() const;

    // The last session's step from version 1 (a bare array of windows) to version 2 (a snapshot
    // named "Last Session" with a new identifier, saved now).
    static Result<json::Json, StoreFailure> wrapWindowsIntoSnapshot(const json::Json& payload);

    // The five snippets that stand in when there is no usable snippets file; made once per run.
    static const std::vector<Snippet>& starterSnippets();
};

// A stored window brought back in step for restoring: tabs repaired, empty tabs dropped, the selection
// kept when it names a kept tab and moved to the first one otherwise. Nothing when no tab is left.
std::optional<WindowModel> repairedForRestore(WindowModel window);

} // namespace ravlen
