/*
 * Prepares the stored last session for reopening. The store loads it, using
 * wrapWindowsIntoSnapshot when the file is still version 1, and loadLastSession then passes each
 * window through repairedForRestore. Windows left without tabs are dropped, and the changes stay
 * in memory.
 */
#include "SessionStore/SessionStores.h"

#include "Support/Iso8601.h"
#include "Support/Uuid.h"

#include <algorithm>
#include <chrono>

namespace ravlen {

using json::Json;

Result<Json, StoreFailure> SessionStores::wrapWindowsIntoSnapshot(const Json& payload) {
    // The payload's windows are not examined here beyond being a list; they go into the new
    // snapshot unchanged.
    if (!payload.is_array()) {
        return fail(StoreFailure::of(StoreFailure::Kind::corruptFile,
                                     "the version 1 last session is not a list of windows"));
    }
    return Json{{"id", Uuid::random().text()},
                {"name", "Last Session"},
                {"windows", payload},
                {"savedAt", formatIso8601(std::chrono::system_clock::now())}};
}

std::optional<WindowModel> repairedForRestore(WindowModel window) {
    std::vector<TabModel> kept;
    for (TabModel& tab : window.tabs) {
        // Repair comes first because the emptiness test must judge the tab as it will be restored.
        tab.repair();
        if (!tab.isEmpty()) {
            kept.push_back(std::move(tab));
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    // The search runs over the kept tabs, since those in the window have been moved from or
    // dropped. With tabs A, B and C, B selected but empty, the selection moves to A. This must
    // finish before kept is moved into the window.
    const bool selectionKept =
        window.selectedTab && std::any_of(kept.begin(), kept.end(),
                                          [&](const TabModel& tab) { return tab.id == *window.selectedTab; });
    if (!selectionKept) {
        window.selectedTab = kept.front().id;
    }
    window.tabs = std::move(kept);
    return window;
}

LoadOutcome<WorkspaceSnapshot> SessionStores::loadLastSession() const {
    LoadOutcome<WorkspaceSnapshot> outcome = lastSession.load();
    std::optional<WorkspaceSnapshot> snapshot = outcome.value();
    // No value means the store recovered, left the file unread or found none; returning the
    // outcome itself preserves that distinction and its reason.
    if (!snapshot) {
        return outcome;
    }
    std::vector<WindowModel> windows;
    for (WindowModel& window : snapshot->windows) {
        if (auto repaired = repairedForRestore(std::move(window))) {
            windows.push_back(std::move(*repaired));
        }
    }
    if (windows.empty()) {
        return LoadOutcome<WorkspaceSnapshot>::missing();
    }
    snapshot->windows = std::move(windows);
    return LoadOutcome<WorkspaceSnapshot>::loaded(std::move(*snapshot));
}

} // namespace ravlen
