/*
 * Checks that workspace records keep their meaning as JSON and in comparisons. Values built in
 * code are written with toJson and compared with literal JSON, or read back with fromJson and
 * compared with the original, so a change to a key, a default or the tolerance for bad input shows
 * up here. sampleSnapshot supplies one filled window and one nearly empty one; the workspace tests
 * copy its JSON, then remove or spoil single values to see what reading does. The last tests cover
 * equality, hashing and pane counts without any JSON.
 */
#include "LayoutBuilders.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace ravlen::testing;
using json::Json;

std::string idText(const PaneID& pane) {
    return pane.raw().text();
}

// Each row is checked in both directions, so writing and reading cannot drift apart together
// unnoticed. Json values are compared rather than text, so spacing and key order do not matter.
TEST(SessionKindJson, CasesAreOneKeyObjectsWithLabelledPayloads) {
    struct Case {
        SessionKind kind;
        const char* json;
    };
    // A localShell without a path is still written with an empty object as its payload, not null.
    // The identifier is parsed from lower case but expected in upper case, which pins the written
    // form.
    const std::vector<Case> cases{
        {SessionKind::localShell(), R"({"localShell": {}})"},
        {SessionKind::localShell("/bin/bash"), R"({"localShell": {"path": "/bin/bash"}})"},
        {SessionKind::ssh("prod-1"), R"({"ssh": {"hostAlias": "prod-1"}})"},
        {SessionKind::ssh("127.0.0.1", Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")),
         R"({"ssh": {"hostAlias": "127.0.0.1", "hostID": "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"}})"},
        {SessionKind::command("htop"), R"({"command": {"line": "htop"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.kind.toJson(), Json::parse(c.json));
        auto read = SessionKind::fromJson(Json::parse(c.json));
        // ASSERT leaves the test on failure, so the result is not dereferenced when it holds an
        // error; the rows after it then do not run.
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(*read, c.kind);
    }
}

TEST(SessionKindJson, ReadingCountsOnlyKeysThatNameACase) {
    struct Case {
        const char* json;
        // Empty when reading must fail.
        std::optional<SessionKind> expected;
        // Looked at only for rows that must fail: it tells a wrong number of case keys from a
        // fault inside the payload.
        bool keyCountError;
    };
    // The first row has two keys but only "ssh" names a case, so the count is one and it reads.
    // With "localShell" and "command" the count is two, and with {} it is zero; both give the key
    // count error. {"ssh": {}} passes the count and fails later, for want of hostAlias.
    const std::vector<Case> cases{
        {R"({"ssh": {"hostAlias": "a"}, "extra": {"line": "x"}})", SessionKind::ssh("a"), false},
        {R"({"localShell": {"path": null}})", SessionKind::localShell(), false},
        {R"({})", std::nullopt, true},
        {R"({"localShell": {}, "command": {"line": "ls"}})", std::nullopt, true},
        {R"({"ssh": {}})", std::nullopt, false},
        // A saved host's id that cannot be read leaves the pane going to its alias, as before it was kept.
        {R"({"ssh": {"hostAlias": "a", "hostID": "lab"}})", SessionKind::ssh("a"), false},
        {R"({"ssh": {"hostAlias": "a", "hostID": null}})", SessionKind::ssh("a"), false},
        {R"({"ssh": {"hostAlias": "a", "hostID": 7}})", SessionKind::ssh("a"), false},
        {R"({"ssh": {"hostAlias": "a", "hostID": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"}})",
         SessionKind::ssh("a", Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")), false},
        {R"({"ssh": {"hostID": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"}})", std::nullopt, false},
        {R"({"command": {"line": 3}})", std::nullopt, false},
        {R"({"localShell": "zsh"})", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto read = SessionKind::fromJson(Json::parse(c.json));
        ASSERT_EQ(read.ok(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(*read, *c.expected);
        } else if (c.keyCountError) {
            EXPECT_EQ(read.error().description(), "Invalid number of keys found, expected one.");
        }
    }
}

// Only the id is required. The defaults become explicit on writing: kind and receivesBroadcast
// appear in the output though the input had neither.
TEST(PaneDescriptorJson, MissingKindAndBroadcastTakeDefaults) {
    auto read = PaneDescriptor::fromJson(Json{{"id", idText(A)}});
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, (PaneDescriptor{A, SessionKind::localShell(), {}, {}, {}, false}));
    EXPECT_EQ(
        read->toJson(),
        (Json{{"id", idText(A)}, {"kind", {{"localShell", Json::object()}}}, {"receivesBroadcast", false}}));

    // An explicit null for these two keys is read like a missing key.
    auto nullKind =
        PaneDescriptor::fromJson(Json{{"id", idText(A)}, {"kind", nullptr}, {"receivesBroadcast", nullptr}});
    ASSERT_TRUE(nullKind.ok());
    EXPECT_EQ(nullKind->kind, SessionKind::localShell());

    // Defaults stand in for absent or null values only. A value that is present but malformed, or
    // a missing id, fails the whole descriptor.
    const std::vector<Json> failing{
        Json{{"id", idText(A)}, {"kind", {{"ssh", Json::object()}}}},
        Json{{"kind", {{"localShell", Json::object()}}}},
        Json{{"id", idText(A)}, {"receivesBroadcast", "yes"}},
        Json{{"id", idText(A)}, {"role", 1}},
    };
    for (const Json& value : failing) {
        SCOPED_TRACE(value.dump());
        EXPECT_FALSE(PaneDescriptor::fromJson(value).ok());
    }
}

TEST(PaneDescriptorJson, AbsentOptionalFieldsAreLeftOutAndPresentOnesKept) {
    const PaneDescriptor full{A, SessionKind::ssh("db"), "Database", "/srv", "host", true};
    const Json written = full.toJson();
    for (const char* key : {"id", "kind", "customTitle", "workingDirectory", "role", "receivesBroadcast"}) {
        EXPECT_TRUE(written.contains(key)) << key;
    }
    auto read = PaneDescriptor::fromJson(written);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, full);
    // The optional fields must be left out, not written as null, so the word may appear nowhere in
    // the text.
    EXPECT_EQ(json::dump(PaneDescriptor{A}.toJson()).find("null"), std::string::npos);
}

// Identifiers are random, so two calls give unequal snapshots; a test that compares must keep the
// one it wrote.
WorkspaceSnapshot sampleSnapshot() {
    const PaneDescriptor first{A, SessionKind::localShell(), "Editor", "/home/me/project", "code", false};
    const PaneDescriptor second{B, SessionKind::command("tail -f log"), {}, {}, {}, true};
    TabModel tab{TabID::random(), "Work", split(1, SplitAxis::horizontal, {0.62, 0.38}, {leaf(A), leaf(B)}),
                 {first, second}, B,      A};
    TabModel plain = TabModel::single(PaneDescriptor{C});
    // The plain tab is selected although it is second, so falling back to the first tab would be
    // noticed. 4294967295 is the largest 32-bit unsigned value.
    WindowModel window =
        WindowModel::make(WindowID::random(), {tab, plain}, plain.id, Rect{10.5, -20, 1040, 681.25},
                          ScreenReference{4294967295u, "Studio Display", {0, 0, 2560, 1440}, true}, true, 1);
    // Passes no frame, screen or slot, to exercise the keys that are left out.
    WindowModel bare = WindowModel::make(WindowID::random(), {TabModel::single(PaneDescriptor{D})});
    return WorkspaceSnapshot{
        Uuid::random(), "Morning", {window, bare}, *parseIso8601("2024-05-01T12:30:00Z")};
}

TEST(WorkspaceJson, SnapshotRoundTripsThroughText) {
    const WorkspaceSnapshot snapshot = sampleSnapshot();
    auto parsed = json::parse(json::dump(snapshot.toJson(), 2));
    ASSERT_TRUE(parsed.ok());
    auto read = WorkspaceSnapshot::fromJson(*parsed);
    ASSERT_TRUE(read.ok()) << read.error().codingPath << ": " << read.error().description();
    EXPECT_EQ(*read, snapshot);
    EXPECT_EQ((*parsed)["savedAt"], "2024-05-01T12:30:00Z");
    EXPECT_EQ((*parsed)["windows"][0]["frame"], Json::parse("[[10.5, -20], [1040, 681.25]]"));
    // Absent optional values leave no key, while isFullScreen is written even when false; reading
    // needs that, as the next test shows.
    EXPECT_FALSE((*parsed)["windows"][1].contains("frame"));
    EXPECT_FALSE((*parsed)["windows"][1].contains("screenSlot"));
    EXPECT_EQ((*parsed)["windows"][1]["isFullScreen"], false);
    EXPECT_TRUE((*parsed)["windows"][0]["tabs"][0]["focusedPane"].is_string());
}

TEST(WorkspaceJson, OneBadValueFailsTheWholeSnapshot) {
    struct Case {
        const char* name;
        // Edits the JSON in place, after a valid snapshot was written.
        std::function<void(Json&)> damage;
        std::string path;
    };
    // The displayID rows step just outside the unsigned 32-bit range: 4294967296 is one past its
    // top and -1 one below its bottom.
    const std::vector<Case> cases{
        {"window without isFullScreen", [](Json& s) { s["windows"][1].erase("isFullScreen"); },
         "windows[1].isFullScreen"},
        {"null required key", [](Json& s) { s["windows"][0]["tabs"][0]["panes"] = nullptr; },
         "windows[0].tabs[0].panes"},
        {"bad descriptor kind",
         [](Json& s) { s["windows"][0]["tabs"][0]["panes"][1]["kind"] = Json::object(); },
         "windows[0].tabs[0].panes[1].kind"},
        {"displayID too large", [](Json& s) { s["windows"][0]["screen"]["displayID"] = 4294967296ULL; },
         "windows[0].screen.displayID"},
        {"displayID negative", [](Json& s) { s["windows"][0]["screen"]["displayID"] = -1; },
         "windows[0].screen.displayID"},
        {"screenSlot fractional", [](Json& s) { s["windows"][0]["screenSlot"] = 1.5; },
         "windows[0].screenSlot"},
        {"savedAt not a date", [](Json& s) { s["savedAt"] = "yesterday"; }, "savedAt"},
        {"frame of three numbers", [](Json& s) { s["windows"][0]["frame"] = Json::parse("[[1, 2], [3]]"); },
         "windows[0].frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so one row's damage does not carry over to the next.
        Json damaged = sampleSnapshot().toJson();
        c.damage(damaged);
        auto read = WorkspaceSnapshot::fromJson(damaged);
        ASSERT_FALSE(read.ok());
        // Only the start of the path is compared, since the error may be reported deeper, for
        // instance inside the frame's arrays. A path that stops short of the expected one still
        // fails.
        EXPECT_EQ(read.error().codingPath.substr(0, c.path.size()), c.path);
    }
}

TEST(WorkspaceJson, ReadingAppliesNoConstructorDefaults) {
    // Copied into a value because the JSON it is taken from is a temporary that ends with this
    // statement.
    Json window = sampleSnapshot().toJson()["windows"][0];
    window.erase("selectedTab");
    window["tabs"][0].erase("focusedPane");
    window["tabs"][0]["unknown"] = 1;
    auto read = WindowModel::fromJson(window);
    ASSERT_TRUE(read.ok());
    // A stored window without a selected tab stays that way, whereas make, below, selects the
    // first tab.
    EXPECT_FALSE(read->selectedTab);
    EXPECT_FALSE(read->tabs[0].focusedPane);

    const TabModel tab = TabModel::single(PaneDescriptor{A});
    EXPECT_EQ(WindowModel::make(WindowID::random(), {tab}).selectedTab, tab.id);
    EXPECT_FALSE(WindowModel::make(WindowID::random(), {}).selectedTab);
    // The focus falls on B, the first leaf of the layout, even though A is the other leaf and no
    // descriptors are given.
    EXPECT_EQ(TabModel::make(TabID::random(), {}, H(1, {leaf(B), leaf(A)}), {}).focusedPane, B);

    Json screen = sampleSnapshot().toJson()["windows"][0]["screen"];
    screen["displayID"] = 4294967295u;
    EXPECT_TRUE(ScreenReference::fromJson(screen).ok());
}

// Equality sees the title, the hash does not. Equal records therefore still hash alike, and
// changing a title leaves the hash as it was.
TEST(WorkspaceRecords, TabsHashByIdentifierAlone) {
    const TabModel titled{TabID(splitNumbered(7)), "Logs", leaf(A), {PaneDescriptor{A}}, A, {}};
    TabModel untitled = titled;
    untitled.customTitle.reset();
    EXPECT_NE(titled, untitled);
    EXPECT_EQ(std::hash<TabModel>{}(titled), std::hash<TabModel>{}(untitled));

    const WindowID id = WindowID::random();
    const WindowModel first = WindowModel::make(id, {titled});
    const WindowModel second = WindowModel::make(id, {untitled});
    EXPECT_NE(first, second);
    EXPECT_EQ(std::hash<WindowModel>{}(first), std::hash<WindowModel>{}(second));
}

TEST(WorkspaceRecords, ScreenReferencesCompareFramesByArea) {
    const ScreenReference plain{1, "Left", {0, 0, 100, 50}, false};
    // Starts at the opposite corner with negative sizes: from 100 back by 100 and from 50 back by
    // 50, which covers x 0 to 100 and y 0 to 50 like the plain one. Since the two are equal, their
    // hashes must agree too.
    const ScreenReference flipped{1, "Left", {100, 50, -100, -50}, false};
    EXPECT_EQ(plain, flipped);
    EXPECT_EQ(std::hash<ScreenReference>{}(plain), std::hash<ScreenReference>{}(flipped));
}

TEST(WorkspaceRecords, PaneCountCountsDescriptorsNotLeaves) {
    TabModel tab{TabID::random(),
                 {},
                 H(1, {leaf(A), leaf(B)}),
                 {PaneDescriptor{A}, PaneDescriptor{B}, PaneDescriptor{C}},
                 A,
                 {}};
    const WindowModel window =
        WindowModel::make(WindowID::random(), {tab, TabModel::single(PaneDescriptor{D})});
    // Three descriptors in the first tab, though its layout has two leaves, plus one in the
    // second. The snapshot holds the same window twice and counts it twice, giving 8.
    EXPECT_EQ(window.paneCount(), 4u);
    EXPECT_EQ((WorkspaceSnapshot{Uuid::random(), "x", {window, window}, {}}).paneCount(), 8u);
}

} // namespace
} // namespace ravlen
