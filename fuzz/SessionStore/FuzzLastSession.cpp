// libFuzzer target over the last session's file and saved workspace snapshots: reading (with the
// step from the older bare list of windows), then the repair that readies windows for opening.
// A repaired window holds only consistent, non-empty tabs and selects one of them; repairing it
// again changes nothing; a snapshot read or repaired survives a write-read round trip unchanged.

#include "SessionStore/SessionStores.h"
#include "common/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace ravlen;

namespace {

void checkRoundTrip(const WorkspaceSnapshot& snapshot) {
    auto parsed = json::parse(envelope::serialise(snapshot.toJson(), 2));
    FUZZ_CHECK(parsed.ok(), "a written snapshot parses");
    auto payload = envelope::payloadFromText(json::dump(*parsed), 2, {});
    FUZZ_CHECK(payload.ok(), "a written envelope reads");
    auto read = WorkspaceSnapshot::fromJson(*payload);
    FUZZ_CHECK(read.ok(), "a written snapshot reads back");
    FUZZ_CHECK(*read == snapshot, "a snapshot survives a write-read round trip");
}

void checkRepair(WorkspaceSnapshot snapshot) {
    std::vector<WindowModel> windows;
    for (const WindowModel& window : snapshot.windows) {
        std::optional<WindowModel> repaired = repairedForRestore(window);
        if (!repaired) {
            continue;
        }
        FUZZ_CHECK(!repaired->tabs.empty(), "a repaired window keeps a tab");
        for (const TabModel& tab : repaired->tabs) {
            FUZZ_CHECK(!tab.isEmpty(), "a repaired window has no empty tab");
            FUZZ_CHECK(tab.isConsistent(), "a repaired tab is consistent");
        }
        FUZZ_CHECK(repaired->selectedTab &&
                       std::any_of(repaired->tabs.begin(), repaired->tabs.end(),
                                   [&](const TabModel& tab) { return tab.id == *repaired->selectedTab; }),
                   "a repaired window selects one of its tabs");
        FUZZ_CHECK(repairedForRestore(*repaired) == repaired, "repairing twice changes nothing");
        windows.push_back(std::move(*repaired));
    }
    snapshot.windows = std::move(windows);
    checkRoundTrip(snapshot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SessionStores stores(StoreLocations("/nonexistent-fuzz-folder"));
    const std::string_view text = fuzz::text(data, size);

    // As the last session's file: an envelope of version 1 or 2.
    const auto& store = stores.lastSession;
    if (auto payload = envelope::payloadFromText(text, store.currentVersion, store.migrations)) {
        if (auto snapshot = store.codec.decode(*payload)) {
            checkRoundTrip(*snapshot);
            checkRepair(*snapshot);
        }
    }
    // As a bare snapshot, the form each saved workspace takes.
    if (auto parsed = json::parse(text)) {
        if (auto snapshot = WorkspaceSnapshot::fromJson(*parsed)) {
            checkRoundTrip(*snapshot);
            checkRepair(*snapshot);
            (void)snapshot->instantiated();
        }
    }
    return 0;
}
