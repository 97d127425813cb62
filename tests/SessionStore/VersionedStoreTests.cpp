/*
 * Exercises VersionedStore through the Sample record: what load() reports for each state of the
 * file, what save() writes or refuses, and how migrations run. Four outcomes of a load are told
 * apart: loaded, missing, recovered with the bad file moved aside, and unreadable with the file
 * left in place. The tests usually plant a file, make a call and then check both the result and
 * the folder, because a store must not lose or leave behind files on any of these paths.
 */
#include "SampleStore.h"
#include "StoreTestFiles.h"
#include "common/CaseTable.h"
#include "common/FilePermissionsEnforced.h"
#include "common/StoreLimitCheck.h"
#include "common/TemporaryDirectory.h"

#include "SessionStore/VersionedStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using json::Json;
using storetest::folderEntries;
using storetest::permissions;
using storetest::readFile;
using storetest::Sample;
using storetest::sampleStore;
using storetest::writeFile;
using test::FilePermissionsEnforced;
using test::TemporaryDirectory;

// Whole seconds, the same unit as the number at the end of a backup's name, so the two can be
// compared directly.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The payload is pasted in as text and not parsed, so a case can give it any shape and keep its
// spacing.
std::string envelopeText(int version, const std::string& payload) {
    return "{\"schemaVersion\": " + std::to_string(version) + ", \"payload\": " + payload + "}";
}

// Decodes to Sample{"ok", 3}, the value the reading tests expect back.
const std::string goodPayload = R"({"title": "ok", "count": 3})";

TEST(VersionedStore, MissingFileLoadsAsMissingAndCreatesNothing) {
    TemporaryDirectory folder;
    // The parent folder is absent as well, which lets the test see that a load creates neither the
    // file nor its folder.
    const auto store = sampleStore(folder / "data" / "settings.json");
    EXPECT_TRUE(store.load().isMissing());
    EXPECT_FALSE(fs::exists(folder / "data"));
}

TEST(VersionedStore, FirstSaveCreatesPrivateFolderAndFileThatLoadBack) {
    TemporaryDirectory folder;
    const fs::path root = folder / "share" / "Ravlen";
    const auto store = sampleStore(root / "settings.json");
    // With nothing masked, the 0700 and 0600 below must be asked for by the store and cannot come
    // from the umask. The mask is put back before the first ASSERT, which could leave the test
    // early.
    const mode_t previousMask = ::umask(0);
    const auto saved = store.save(Sample{"hello", 7});
    ::umask(previousMask);
    ASSERT_TRUE(saved.ok()) << saved.error().description();

    EXPECT_EQ(permissions(folder / "share"), 0700u);
    EXPECT_EQ(permissions(root), 0700u);
    EXPECT_EQ(permissions(root / "settings.json"), 0600u);
    EXPECT_EQ(store.load(), LoadOutcome<Sample>::loaded(Sample{"hello", 7}));
}

TEST(VersionedStore, SavedFileIsSortedWithPayloadFirstAndLeavesNoTemporaryFile) {
    TemporaryDirectory folder;
    const auto store = sampleStore(folder / "snippets.json", 4);
    ASSERT_TRUE(store.save(Sample{"a/b", 1}).ok());
    // Saving twice covers replacing an existing file as well as creating one; the text below must
    // be that of the second save alone.
    ASSERT_TRUE(store.save(Sample{"second", 2}).ok());

    const std::string text = readFile(folder / "snippets.json");
    // Keys are sorted at both levels: payload comes before schemaVersion, and count before title.
    EXPECT_LT(text.find("\"payload\""), text.find("\"schemaVersion\""));
    EXPECT_LT(text.find("\"count\""), text.find("\"title\""));
    EXPECT_NE(text.find('\n'), std::string::npos) << "pretty-printed";
    const Json parsed = Json::parse(text);
    EXPECT_EQ(parsed["schemaVersion"], 4);
    EXPECT_EQ(parsed["payload"]["title"], "second");
    // The finished file is the one entry left, so whatever the writer used on the way is gone.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"snippets.json"});
}

// Files written by every earlier build are compared and rewritten by this one: the text stays the same,
// byte for byte, down to its indentation, the order of its keys and the newline that ends it.
TEST(VersionedStore, TheFileTextIsTheSortedPayloadIndentedByTwoInsideTheEnvelope) {
    TemporaryDirectory folder;
    // The input is deliberately unsorted and mixes what a writer could format differently: an
    // escaped letter, quotes, a fraction, null, and empty as well as filled containers.
    const Json payload = Json::parse(R"({"windows": [{"tabs": [], "title": "caf\u00e9 \"one\"", "size": 1.5,
        "layout": {"split": null, "panes": [1, 2]}, "empty": {}}], "count": 3})");
    // The escaped letter comes out as its two UTF-8 bytes while the quotes stay escaped. Empty
    // containers stay on one line, whereas the array of two numbers takes a line for each.
    const std::string expected = "{\n"
                                 "  \"payload\": {\n"
                                 "    \"count\": 3,\n"
                                 "    \"windows\": [\n"
                                 "      {\n"
                                 "        \"empty\": {},\n"
                                 "        \"layout\": {\n"
                                 "          \"panes\": [\n"
                                 "            1,\n"
                                 "            2\n"
                                 "          ],\n"
                                 "          \"split\": null\n"
                                 "        },\n"
                                 "        \"size\": 1.5,\n"
                                 "        \"tabs\": [],\n"
                                 "        \"title\": \"caf\xC3\xA9 \\\"one\\\"\"\n"
                                 "      }\n"
                                 "    ]\n"
                                 "  },\n"
                                 "  \"schemaVersion\": 2\n"
                                 "}\n";
    // Both the text from serialise and the bytes that write puts on disk are held against the same
    // expectation, so the two cannot drift apart.
    EXPECT_EQ(envelope::serialise(payload, 2), expected);
    ASSERT_TRUE(envelope::write(folder / "last-session.json", 2, payload).ok());
    EXPECT_EQ(readFile(folder / "last-session.json"), expected);
}

TEST(VersionedStore, SaveNarrowsAWiderExistingFileTo0600) {
    TemporaryDirectory folder;
    writeFile(folder / "settings.json", envelopeText(1, goodPayload));
    // Others may read the file before the save. The replacement gets the store's own mode, 0600,
    // and does not inherit the old one.
    fs::permissions(folder / "settings.json", fs::perms(0644));
    ASSERT_TRUE(sampleStore(folder / "settings.json").save(Sample{"x", 1}).ok());
    EXPECT_EQ(permissions(folder / "settings.json"), 0600u);
}

TEST(VersionedStore, ReadsAnyMemberOrderAndIgnoresOtherMembers) {
    struct Case {
        std::string text;
    };
    // The third case gives the version as 1.0, which counts as 1; a fraction such as 1.5 is
    // refused in the test of unusable files. Unknown members are ignored in the envelope and in
    // the payload alike.
    const Case cases[] = {
        {envelopeText(1, goodPayload)},
        {"{\"payload\":" + goodPayload + ",\"schemaVersion\":1,\"extra\":[1,2]}"},
        {"\n\t{ \"schemaVersion\" : 1.0 , \"payload\" : " + goodPayload + " }\n"},
        {R"({"schemaVersion": 1, "payload": {"title": "ok", "count": 3, "unknown": null}})"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        TemporaryDirectory folder;
        writeFile(folder / "settings.json", testCase.text);
        EXPECT_EQ(sampleStore(folder / "settings.json").load(), LoadOutcome<Sample>::loaded(Sample{"ok", 3}));
    }
}

Result<Json, StoreFailure> failingMigration(const Json&) {
    return fail(StoreFailure::of(StoreFailure::Kind::corruptFile, "cannot take this payload"));
}

// Counts from 0 when the member is missing. It belongs to the case with a gap in the chain, where
// this step from version 1 exists and the one from version 2 does not.
Result<Json, StoreFailure> addCount(const Json& payload) {
    Json migrated = payload;
    migrated["count"] = migrated.value("count", 0) + 10;
    return migrated;
}

TEST(VersionedStore, EveryUnusableFileIsSetAsideAndRecovered) {
    struct Case {
        std::string name;
        std::string content;
        std::int64_t storeVersion = 2;
        StoreMigrations migrations;
        std::string expectedReason; // exact for the store's own errors, else empty
    };
    // The content is bad at different depths: no JSON, no usable envelope, no path from its
    // version to the store's, or a payload that the codec refuses. In the gap case the file has
    // version 1 and the store 3, so the reason names 2, the step that is absent. A negative
    // version is treated like any old one and reported as it stands.
    const std::vector<Case> cases = {
        {"zero-byte file", "", 2, {}, ""},
        {"not JSON", "{\"schemaVersion\": 2,", 2, {}, ""},
        {"top level a scalar", "42", 2, {}, ""},
        {"top level an empty array", "[]", 2, {}, ""},
        {"schemaVersion a string",
         R"({"schemaVersion": "2", "payload": {"title": "ok", "count": 3}})",
         2,
         {},
         ""},
        {"schemaVersion fractional", R"({"schemaVersion": 1.5, "payload": {}})", 2, {}, ""},
        {"schemaVersion missing", "{\"payload\": " + goodPayload + "}", 2, {}, ""},
        {"payload missing", R"({"schemaVersion": 2})", 2, {}, ""},
        {"newer schema", envelopeText(3, goodPayload), 2, {}, "newerSchema(found: 3, supported: 2)"},
        {"gap in the migration chain",
         envelopeText(1, goodPayload),
         3,
         {{1, addCount}},
         "missingMigration(from: 2)"},
        {"no migration at all", envelopeText(-5, goodPayload), 2, {}, "missingMigration(from: -5)"},
        {"failing migration", envelopeText(1, goodPayload), 2, {{1, failingMigration}}, ""},
        {"payload of the wrong shape", envelopeText(2, R"({"title": 5, "count": 1})"), 2, {}, ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        const fs::path path = folder / "workspaces.json";
        writeFile(path, testCase.content);
        const auto store = sampleStore(path, testCase.storeVersion, testCase.migrations);

        // The backup's name carries the time of the move, so the clock is read on both sides of
        // the load to give that number its bounds.
        const std::int64_t before = nowSeconds();
        const LoadOutcome<Sample> outcome = store.load();
        const std::int64_t after = nowSeconds();

        const auto* recovered = outcome.recoveredCase();
        ASSERT_NE(recovered, nullptr);
        EXPECT_FALSE(recovered->reason.empty());
        // Reasons that pass through from the parser, the codec or a migration are only required
        // not to be empty; their wording is not fixed here.
        if (!testCase.expectedReason.empty()) {
            EXPECT_EQ(recovered->reason, testCase.expectedReason);
        }
        ASSERT_TRUE(recovered->backup.has_value());
        const std::string backupName = recovered->backup->filename().string();
        const std::string prefix = "workspaces.json.unreadable-";
        ASSERT_EQ(backupName.rfind(prefix, 0), 0u) << backupName;
        // What follows the prefix is the time in seconds since the epoch.
        const std::int64_t seconds = std::stoll(backupName.substr(prefix.size()));
        EXPECT_GE(seconds, before);
        EXPECT_LE(seconds, after);
        // The file is renamed within its folder: the old name is free again, so a later save can
        // start afresh, and the bytes are still at hand under the new one.
        EXPECT_EQ(recovered->backup->parent_path(), folder.path());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(readFile(*recovered->backup), testCase.content) << "the data survives unchanged";
    }
}

TEST(VersionedStore, AFileThatCannotBeReadAsItStandsIsLeftWhereAndAsItIs) {
    using Cause = LoadOutcome<Sample>::Unreadable::Cause;
    const std::string stored = envelopeText(1, goodPayload);
    // An envelope padded with white space to `size` bytes.
    const auto padded = [&](std::size_t size) { return stored + std::string(size - stored.size(), ' '); };
    struct Case {
        std::string name;
        std::string content;
        fs::perms mode;
        std::optional<Cause> cause; // nothing: read as usual
    };
    // The size limit is inclusive, which the last two cases show from both sides with a difference
    // of one byte. White space after an envelope is valid JSON, so the padding changes the size
    // without changing the content.
    const Case cases[] = {
        {"no permission to read it", stored, fs::perms::none, Cause::permission},
        {"write permission only", stored, fs::perms::owner_write, Cause::permission},
        {"one byte over the limit", padded(envelope::maximumFileBytes + 1),
         fs::perms::owner_read | fs::perms::owner_write, Cause::tooLarge},
        {"exactly at the limit", padded(envelope::maximumFileBytes),
         fs::perms::owner_read | fs::perms::owner_write, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        const fs::path path = folder / "settings.json";
        writeFile(path, testCase.content);
        fs::permissions(path, testCase.mode);
        const auto store = sampleStore(path);

        // Declared outside the block so that the results outlast the guard and can be checked
        // after it is gone.
        LoadOutcome<Sample> outcome;
        Status<StoreFailure> saved = Ok{};
        {
            // File modes do not hold back root, so the load and the save both run under this
            // guard.
            FilePermissionsEnforced enforced;
            outcome = store.load();
            saved = store.save(Sample{"replacement", 1});
        }

        // Neither a backup nor a temporary file may appear: a file that could not be read is not
        // known to be damaged, so it is not moved.
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.json"});
        // This holds for the case at the limit too, where the save does replace the file: its new
        // mode, 0600, equals the owner's read and write it had before.
        EXPECT_EQ(fs::status(path).permissions(), testCase.mode);
        if (!testCase.cause) {
            // The outcome was taken before the save, so it shows the padded content and not the
            // replacement.
            EXPECT_EQ(outcome, LoadOutcome<Sample>::loaded(Sample{"ok", 3}));
            EXPECT_TRUE(saved.ok());
            continue;
        }
        const auto* unreadable = outcome.unreadableCase();
        ASSERT_NE(unreadable, nullptr);
        EXPECT_EQ(unreadable->cause, *testCase.cause);
        EXPECT_FALSE(unreadable->reason.empty());
        // A save would put this build's defaults over data it never saw.
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind, StoreFailure::Kind::replace);
        EXPECT_EQ(readFile(path), testCase.content);
        // Once the file can be read again, it is read again.
        if (*testCase.cause == Cause::permission) {
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(store.load(), LoadOutcome<Sample>::loaded(Sample{"ok", 3}));
        }
    }
}

// Something other than a file where a store belongs is reported and left there: a FIFO would hold
// start-up for ever, and a rename would take away what the user made on purpose.
TEST(VersionedStore, AFifoFolderOrDeviceInPlaceOfTheFileIsLeftAsItIs) {
    using Cause = LoadOutcome<Sample>::Unreadable::Cause;
    struct Case {
        std::string name;
        // Puts the odd object at the given path, which does not exist until then.
        std::function<void(const fs::path&)> make;
        fs::file_type type;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         fs::file_type::fifo},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, fs::file_type::directory},
        {"device behind a link", [](const fs::path& path) { fs::create_symlink("/dev/null", path); },
         fs::file_type::character},
    };
    test::forEachCase(cases, [](const Case& testCase) {
        TemporaryDirectory folder;
        const fs::path path = folder / "settings.json";
        testCase.make(path);
        const auto store = sampleStore(path);

        const LoadOutcome<Sample> outcome = store.load();
        // The save must refuse as well: renaming a new file over a FIFO or a link would succeed
        // and silently do away with it.
        const Status<StoreFailure> saved = store.save(Sample{"replacement", 1});

        const auto* unreadable = outcome.unreadableCase();
        ASSERT_NE(unreadable, nullptr);
        EXPECT_EQ(unreadable->cause, Cause::notRegular);
        EXPECT_NE(unreadable->reason.find("not a regular file"), std::string::npos) << unreadable->reason;
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind, StoreFailure::Kind::replace);
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.json"});
        // Here status follows links, so the third case reports the character device behind the
        // link. A regular file would show that the link had been replaced.
        EXPECT_EQ(fs::status(path).type(), testCase.type);
    });
}

// Backup names are only as fine as one second, so two of them can collide. The earlier backup must
// win, and the file at hand then stays where it is.
TEST(VersionedStore, SecondSetAsideInTheSameSecondLeavesBothFilesAlone) {
    TemporaryDirectory folder;
    const fs::path path = folder / "settings.json";
    writeFile(path, "not json");
    // Occupy every name the set-aside could pick while this test runs, as an earlier backup would.
    const std::int64_t start = nowSeconds();
    // Takes three names in a row: with a start of 100 these end in 100, 101 and 102.
    for (std::int64_t seconds = start; seconds <= start + 2; ++seconds) {
        writeFile(folder / ("settings.json.unreadable-" + std::to_string(seconds)), "earlier backup");
    }
    // Guards against a slow machine. If the clock is at 101 at most by now, the load still finds
    // its name taken even when it slips into second 102.
    ASSERT_LE(nowSeconds(), start + 1);

    const LoadOutcome<Sample> outcome = sampleStore(path).load();

    const auto* recovered = outcome.recoveredCase();
    ASSERT_NE(recovered, nullptr);
    // No backup is named, which tells the caller that the file could not be moved.
    EXPECT_FALSE(recovered->backup.has_value());
    EXPECT_EQ(readFile(path), "not json") << "the unreadable file stays in place";
    for (std::int64_t seconds = start; seconds <= start + 2; ++seconds) {
        EXPECT_EQ(readFile(folder / ("settings.json.unreadable-" + std::to_string(seconds))),
                  "earlier backup");
    }
}

TEST(VersionedStore, OlderVersionMigratesStepByStepWithoutRewritingTheFile) {
    TemporaryDirectory folder;
    const fs::path path = folder / "last-session.json";
    const std::string original = envelopeText(1, R"({"title": "old", "count": 1})");
    writeFile(path, original);
    std::vector<std::int64_t> order;
    // Makes a migration that notes its starting version and mixes it into the count, so the result
    // depends on which steps ran and in what order. The inner lambda copies from, because it
    // outlives this call.
    auto step = [&order](std::int64_t from) {
        return [&order, from](const Json& payload) -> Result<Json, StoreFailure> {
            order.push_back(from);
            Json migrated = payload;
            migrated["count"] = payload["count"].get<std::int64_t>() * 10 + from;
            return migrated;
        };
    };
    // The steps are listed out of order on purpose: they must run by version. The one from version
    // 3 is never due, since the store itself is at 3.
    const auto store = sampleStore(path, 3, {{2, step(2)}, {1, step(1)}, {3, step(3)}});

    // The count goes from 1 to 1 * 10 + 1 = 11 in the first step and to 11 * 10 + 2 = 112 in the
    // second. Swapped steps would give 121.
    EXPECT_EQ(store.load(), LoadOutcome<Sample>::loaded(Sample{"old", 112}));
    EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(readFile(path), original);
}

// The write gate and the reader share one bound: a file of exactly that size is written and read back,
// a byte more is refused before anything is written.
TEST(VersionedStore, AFileOfExactlyTheReadBoundIsWrittenAndAByteMoreIsRefused) {
    TemporaryDirectory folder;
    test::expectWritesStopAtTheReadBound<Sample>(
        sampleStore(folder / "sample.json"),
        [](const std::string& text) {
            // The title carries the long text, and the count stays fixed.
            return Sample{text, 1};
        },
        true);
}

TEST(VersionedStore, FailedSaveKeepsThePreviousFile) {
    struct Case {
        std::string name;
        StoreFailure::Kind expected;
    };
    const Case cases[] = {
        {"folder blocked by a file", StoreFailure::Kind::folderCreation},
        {"target is a folder", StoreFailure::Kind::replace},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        fs::path path;
        // The parent of the path is a regular file here, so the store fails before it can write
        // anything.
        if (testCase.expected == StoreFailure::Kind::folderCreation) {
            writeFile(folder / "blocker", "keep");
            path = folder / "blocker" / "settings.json";
        } else {
            // Here the folder exists and the writing can succeed, but a file cannot be renamed
            // over a folder. The entry inside it makes any attempt to clear the way visible as
            // lost data.
            path = folder / "settings.json";
            fs::create_directory(path);
            writeFile(path / "inside", "keep");
        }
        const auto saved = sampleStore(path).save(Sample{"lost", 1});
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind, testCase.expected);
        EXPECT_FALSE(saved.error().description().empty());
        // The one entry is the blocker in the first case and the folder named settings.json in the
        // second.
        EXPECT_EQ(folderEntries(folder.path()).size(), 1u) << "no temporary file left";
    }
}

TEST(VersionedStore, RemoveDeletesTheFileAndIgnoresAMissingOne) {
    TemporaryDirectory folder;
    const auto store = sampleStore(folder / "last-session.json");
    // Called before anything was saved: this must neither fail nor create a file.
    store.remove();
    EXPECT_TRUE(folderEntries(folder.path()).empty());
    ASSERT_TRUE(store.save(Sample{"x", 1}).ok());
    store.remove();
    EXPECT_TRUE(store.load().isMissing());
}

TEST(StoreError, DescribesItselfByCaseAndLabelledValues) {
    // These texts reach the caller as the reason of a recovered load, as the table of unusable
    // files shows, so their exact form matters.
    EXPECT_EQ(StoreError::newerSchema(3, 2).description(), "newerSchema(found: 3, supported: 2)");
    EXPECT_EQ(StoreError::missingMigration(2).description(), "missingMigration(from: 2)");
    EXPECT_EQ(StoreError::newerSchema(3, 2), StoreError::newerSchema(3, 2));
    // Equality takes in the values and not just the kind of error: found 3 and found 4 differ.
    EXPECT_NE(StoreError::newerSchema(3, 2), StoreError::newerSchema(4, 2));
}

} // namespace
} // namespace ravlen
