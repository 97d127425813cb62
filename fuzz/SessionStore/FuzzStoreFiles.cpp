// libFuzzer target over the store files: the versioned envelope read as each store's file (with the
// value written back and read again unchanged), and the history file with damaged and partial
// lines: every good line is an entry, every other line is skipped, and an append after a cut-short
// last line still adds exactly the new entry.

#include "SessionStore/SessionStores.h"
#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace ravlen;

namespace {

template <class T> void checkStore(const VersionedStore<T>& store, std::string_view text) {
    auto payload = envelope::payloadFromText(text, store.currentVersion, store.migrations);
    if (!payload) {
        return;
    }
    auto value = store.codec.decode(*payload);
    if (!value) {
        return;
    }
    const std::string written = envelope::serialise(store.codec.encode(*value), store.currentVersion);
    auto again = envelope::payloadFromText(written, store.currentVersion, store.migrations);
    FUZZ_CHECK(again.ok(), "a written envelope reads back");
    auto reread = store.codec.decode(*again);
    FUZZ_CHECK(reread.ok(), "a written value decodes");
    FUZZ_CHECK(*reread == *value, "a stored value survives a write-read round trip");
}

std::filesystem::path historyFile() {
    const char* folder = std::getenv("TMPDIR");
    return std::filesystem::path(folder && *folder ? folder : "/tmp") /
           ("ravlen-fuzz-history-" + std::to_string(::getpid()) + ".jsonl");
}

void checkHistory(std::string_view text) {
    static const std::filesystem::path url = historyFile();
    {
        std::ofstream out(url, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const HistoryStore history{url};

    std::vector<HistoryEntry> expected;
    for (const std::string_view line : fuzz::split(text, '\n')) {
        if (auto entry = historyEntryFromLine(line)) {
            expected.push_back(std::move(entry).value());
        }
    }
    const std::vector<HistoryEntry> entries = history.entries();
    FUZZ_CHECK(entries == expected, "the history holds exactly its readable lines");
    for (const HistoryEntry& entry : entries) {
        auto reread = historyEntryFromLine(historyLine(entry));
        FUZZ_CHECK(reread.ok() && *reread == entry, "a history entry survives a write-read round trip");
    }

    const HistoryEntry added{*parseIso8601("2024-05-01T12:30:00Z"), "ls -la", "/tmp", std::nullopt,
                             "snippet"};
    FUZZ_CHECK(history.append(added, true, false, {}), "an append succeeds");
    std::vector<HistoryEntry> after = history.entries();
    expected.push_back(added);
    FUZZ_CHECK(after == expected, "an append adds exactly its entry");
    history.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SessionStores stores(StoreLocations("/nonexistent-fuzz-folder"));
    const std::string_view text = fuzz::text(data, size);
    checkStore(stores.settings, text);
    checkStore(stores.workspaces, text);
    checkStore(stores.snippets, text);
    checkHistory(text);
    return 0;
}
