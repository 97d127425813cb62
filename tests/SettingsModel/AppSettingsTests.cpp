/*
 * Checks how a settings record moves between JSON and memory: what reading accepts, repairs or
 * ignores, what writing emits, and which theme the stored values resolve to. Tests of successful
 * reads go through readSettings, which turns a refused read into a test failure plus a default
 * record, and then compare whole records for equality. everyFieldChanged supplies the fully
 * altered record that the round-trip test writes, reads back and splits into one-field changes.
 * Limits apply on reading or on an explicit sanitize call, so a record edited in memory keeps
 * out-of-range values until then. The last test covers the text form of the enumerations.
 */
#include "SettingsModel/AppSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ravlen {
namespace {

// Uses EXPECT_TRUE because gtest's ASSERT macros return without a value, which does not compile in
// a function that returns one. A failed read marks the test as failed, with the JSON as its
// message, and yields the defaults so that the caller can go on without dereferencing a failed
// result.
AppSettings readSettings(const json::Json& value) {
    auto settings = AppSettings::fromJson(value);
    EXPECT_TRUE(settings.ok()) << value.dump();
    return settings.ok() ? *settings : AppSettings();
}

// A record in which every field differs from its default, so a field that is not written or not
// read back shows up as a difference.
AppSettings everyFieldChanged() {
    // The values must also survive reading unchanged. Numbers lie inside the limits that reading
    // enforces, such as 15.5 within 6 to 72 for fontSize and 0.85 within 0.3 to 1.0 for
    // backgroundOpacity. A value outside would be clamped, and the round trip would no longer
    // compare equal.
    AppSettings settings;
    settings.appearance = AppearanceMode::dark;
    // Both identifiers have to name existing themes, since reading drops an unknown one and keeps
    // the default.
    settings.darkThemeID = "rav-midnight";
    settings.lightThemeID = "rav-paper";
    settings.accentOverride = RGBColor{0x4C, 0x8D, 0xFF};
    settings.fontName = "Fira Code";
    settings.fontSize = 15.5;
    settings.cursorShape = CursorShape::bar;
    settings.cursorBlink = false;
    settings.backgroundOpacity = 0.85;
    settings.backgroundBlur = true;
    settings.showStatusBar = false;
    settings.showSidebar = true;
    settings.showPaneHeaders = false;
    settings.chromeMaterial = ChromeMaterial::solid;
    settings.useLiquidGlass = false;
    settings.density = ChromeDensity::expanded;
    settings.motion = MotionPreference::reduced;
    settings.dynamicAccent = false;
    settings.ambientGradient = false;
    settings.completionFeedback = false;
    // The names must be distinct and at most twelve, because reading removes duplicates and cuts
    // off the rest.
    settings.toolbarItems = {"newTab", "splitRight"};
    settings.scrollbackLines = 5000;
    settings.optionAsMeta = false;
    settings.mouseReporting = false;
    settings.bell = BellMode::both;
    settings.useMetalRenderer = true;
    settings.shellPath = "/bin/zsh";
    settings.loginShell = false;
    settings.startupDirectory = "/srv/projects";
    settings.newPaneInheritsDirectory = false;
    settings.startupCommand = "echo hi";
    settings.pasteConfirmation = PasteConfirmation::always;
    settings.clipboardWrite = ClipboardAccess::allow;
    settings.clipboardRead = ClipboardAccess::ask;
    settings.confirmCloseRunning = false;
    settings.confirmQuitRunning = false;
    settings.recordHistory = true;
    settings.privateMode = true;
    settings.restoreWorkspaceOnLaunch = false;
    settings.notifyOnLongCommand = true;
    settings.longCommandSeconds = 45;
    settings.newWindowScreen = NewWindowScreen::pointer;
    settings.quickTerminalEnabled = true;
    settings.quickTerminalShortcut = KeyChord("space", KeyModifiers::command | KeyModifiers::shift);
    settings.quickTerminalHeightFraction = 0.6;
    settings.assistantEnabled = true;
    settings.assistantLocalOnly = true;
    settings.assistantRedactSecrets = false;
    settings.assistantActiveProviderID = "local-ollama";
    // The second binding uses the plus key, written as "cmd++", so the round trip also covers a
    // key that equals the separator.
    settings.keyBindings = {{"newTab", KeyChord("t", KeyModifiers::control | KeyModifiers::shift)},
                            {"splitRight", KeyChord("+", KeyModifiers::command)}};
    return settings;
}

TEST(AppSettings, EmptyObjectReadsAsTheDefaults) {
    AppSettings defaults;
    // This compares defaults with defaults and cannot reveal a changed default value, so the
    // literals below pin some of them.
    EXPECT_EQ(readSettings(json::Json::object()), defaults);
    EXPECT_EQ(defaults.fontName, "Monospace");
    EXPECT_EQ(defaults.darkThemeID, "rav-graphite");
    EXPECT_EQ(defaults.lightThemeID, "rav-daylight");
    EXPECT_EQ(defaults.toolbarItems,
              (std::vector<std::string>{"splitRight", "splitDown", "commandPalette", "toggleAssistant"}));
    EXPECT_EQ(defaults.quickTerminalShortcut.description(), "ctrl+opt+`");
    EXPECT_TRUE(defaults.keyBindings.empty());
}

TEST(AppSettings, WritingTheDefaultsLeavesOutOnlyTheFourAbsentFields) {
    json::Json written = AppSettings().toJson();
    // 46 is the fifty fields less the four optional ones, whose keys are left out when unset
    // instead of being written as null. An empty keyBindings map is different: it is still
    // written, as an empty object.
    EXPECT_EQ(written.size(), 46u);
    for (const char* optional :
         {"accentOverride", "shellPath", "startupDirectory", "assistantActiveProviderID"}) {
        EXPECT_FALSE(written.contains(optional)) << optional;
    }
    EXPECT_EQ(written["appearance"], "system");
    EXPECT_EQ(written["fontName"], "Monospace");
    EXPECT_EQ(written["fontSize"], 13.0);
    EXPECT_EQ(written["scrollbackLines"], 20000);
    EXPECT_EQ(written["bell"], "visual");
    EXPECT_EQ(written["quickTerminalShortcut"], "ctrl+opt+`");
    EXPECT_EQ(written["keyBindings"], json::Json::object());
    EXPECT_EQ(written["toolbarItems"],
              json::Json::parse(R"(["splitRight","splitDown","commandPalette","toggleAssistant"])"));
}

TEST(AppSettings, WritesEveryFieldAndReadsItBack) {
    AppSettings settings = everyFieldChanged();
    json::Json written = settings.toJson();
    EXPECT_EQ(written.size(), 50u);
    EXPECT_EQ(readSettings(written), settings);
    // This pass goes through printed text and the parser, so it also catches a value that survives
    // as a JSON tree but not as text.
    EXPECT_EQ(readSettings(json::Json::parse(json::dump(written, 2))), settings);

    EXPECT_EQ(written["accentOverride"], "#4C8DFF");
    EXPECT_EQ(written["cursorShape"], "bar");
    EXPECT_EQ(written["density"], "expanded");
    EXPECT_EQ(written["newWindowScreen"], "pointer");
    EXPECT_EQ(written["clipboardRead"], "ask");
    EXPECT_EQ(written["quickTerminalShortcut"], "shift+cmd+space");
    EXPECT_EQ(written["keyBindings"], json::Json::parse(R"({"newTab":"ctrl+shift+t","splitRight":"cmd++"})"));
    EXPECT_EQ(written["shellPath"], "/bin/zsh");
    EXPECT_EQ(written["longCommandSeconds"], 45);

    // Each field on its own differs from the defaults, so equality looks at all fifty.
    json::Json defaults = AppSettings().toJson();
    for (const auto& [key, value] : written.items()) {
        SCOPED_TRACE(key);
        // A fresh copy of the defaults limits the change to one key; for an optional field such as
        // shellPath the assignment adds the key. The check below fails if reading ignores the key
        // or rejects its value, or if equality leaves the field out.
        json::Json single = defaults;
        single[key] = value;
        EXPECT_NE(readSettings(single), AppSettings());
    }
}

// A bad field never makes the whole read fail. A number out of range is moved to the nearest
// limit, a value of the wrong type or an unknown name leaves the default, and a list or map loses
// just its bad entries. Names match exactly, so "Bar" is no cursor shape and "Rav-paper" no theme.
// A blank fontName and the exact text "SF Mono" read as Monospace, while " Fira Code " keeps its
// spaces.
TEST(AppSettings, ToleratesBadFieldsOneAtATime) {
    struct Case {
        std::string json;
        std::function<void(AppSettings&)> expected; // applied to the defaults
    };
    // The numeric rows fix these ranges: fontSize 6 to 72, scrollbackLines 0 to 1,000,000,
    // longCommandSeconds 1 to 86,400, backgroundOpacity 0.3 to 1.0 and quickTerminalHeightFraction
    // 0.2 to 1.0. For scrollbackLines, 2000000 is clamped to the top, but 1.5 and the 23-digit
    // number are ignored, neither rounded nor clamped. Booleans are not converted from numbers, so
    // a cursorBlink of 0 keeps the default. Either theme field accepts a theme of the other
    // brightness.
    const Case cases[] = {
        {R"({"fontSize": 100})", [](AppSettings& s) { s.fontSize = 72; }},
        {R"({"fontSize": 2})", [](AppSettings& s) { s.fontSize = 6; }},
        {R"({"fontSize": "big"})", [](AppSettings&) {}},
        {R"({"fontSize": null})", [](AppSettings&) {}},
        {R"({"fontSize": 14})", [](AppSettings& s) { s.fontSize = 14; }},
        {R"({"scrollbackLines": -5})", [](AppSettings& s) { s.scrollbackLines = 0; }},
        {R"({"scrollbackLines": 2000000})", [](AppSettings& s) { s.scrollbackLines = 1'000'000; }},
        {R"({"scrollbackLines": 1.5})", [](AppSettings&) {}},
        {R"({"scrollbackLines": 99999999999999999999999})", [](AppSettings&) {}},
        {R"({"longCommandSeconds": 0})", [](AppSettings& s) { s.longCommandSeconds = 1; }},
        {R"({"longCommandSeconds": -3})", [](AppSettings& s) { s.longCommandSeconds = 1; }},
        {R"({"longCommandSeconds": 100000})", [](AppSettings& s) { s.longCommandSeconds = 86'400; }},
        {R"({"backgroundOpacity": 0})", [](AppSettings& s) { s.backgroundOpacity = 0.3; }},
        {R"({"backgroundOpacity": 3})", [](AppSettings& s) { s.backgroundOpacity = 1.0; }},
        {R"({"quickTerminalHeightFraction": 0.1})",
         [](AppSettings& s) { s.quickTerminalHeightFraction = 0.2; }},
        {R"({"quickTerminalHeightFraction": 1.5})",
         [](AppSettings& s) { s.quickTerminalHeightFraction = 1.0; }},
        {R"({"darkThemeID": "rav-nonexistent"})", [](AppSettings&) {}},
        {R"({"darkThemeID": "rav-daylight"})", [](AppSettings& s) { s.darkThemeID = "rav-daylight"; }},
        {R"({"lightThemeID": "Rav-paper"})", [](AppSettings&) {}},
        {R"({"lightThemeID": "rav-contrast-dark"})",
         [](AppSettings& s) { s.lightThemeID = "rav-contrast-dark"; }},
        {R"({"cursorShape": "Bar"})", [](AppSettings&) {}},
        {R"({"cursorShape": "underline"})", [](AppSettings& s) { s.cursorShape = CursorShape::underline; }},
        {R"({"bell": "loud"})", [](AppSettings&) {}},
        {R"({"bell": 2})", [](AppSettings&) {}},
        {R"({"density": "roomy"})", [](AppSettings&) {}},
        {R"({"cursorBlink": 0})", [](AppSettings&) {}},
        {R"({"cursorBlink": false})", [](AppSettings& s) { s.cursorBlink = false; }},
        {R"({"startupCommand": 7})", [](AppSettings&) {}},
        {R"({"toolbarItems": ["a", "b", "a"]})",
         [](AppSettings& s) {
             // The first occurrence stays in place and the later "a" is dropped.
             s.toolbarItems = {"a", "b"};
         }},
        {R"({"toolbarItems": ["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o"]})",
         [](AppSettings& s) {
             // Fifteen distinct names go in and the first twelve stay, so "m", "n" and "o" are
             // lost.
             s.toolbarItems = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
         }},
        {R"({"toolbarItems": ["a", 7, "b", null]})",
         [](AppSettings& s) {
             // The number and the null are skipped one by one, and the strings around them keep
             // their order. An empty list is valid and stays empty; it does not bring the default
             // items back.
             s.toolbarItems = {"a", "b"};
         }},
        {R"({"toolbarItems": []})", [](AppSettings& s) { s.toolbarItems = {}; }},
        {R"({"toolbarItems": "splitRight"})", [](AppSettings&) {}},
        {R"({"fontName": "   "})", [](AppSettings& s) { s.fontName = "Monospace"; }},
        {R"({"fontName": ""})", [](AppSettings& s) { s.fontName = "Monospace"; }},
        {R"({"fontName": "SF Mono"})", [](AppSettings& s) { s.fontName = "Monospace"; }},
        {R"({"fontName": " Fira Code "})", [](AppSettings& s) { s.fontName = " Fira Code "; }},
        {R"({"fontName": "sf mono"})", [](AppSettings& s) { s.fontName = "sf mono"; }},
        {R"({"keyBindings": {"newTab": "cmd+t", "closeTab": "cmd+nothing", "find": 5}})",
         [](AppSettings& s) {
             // Entries stand or fall alone: "cmd+nothing" has no known key and 5 is not text, so
             // just newTab is left. An array in place of the map is ignored as a whole.
             s.keyBindings = {{"newTab", KeyChord("t", KeyModifiers::command)}};
         }},
        {R"({"keyBindings": ["cmd+t"]})", [](AppSettings&) {}},
        {R"({"quickTerminalShortcut": "cmd+k+j"})", [](AppSettings&) {}},
        {R"({"quickTerminalShortcut": "Super+Space"})",
         [](AppSettings& s) { s.quickTerminalShortcut = KeyChord("space", KeyModifiers::command); }},
        {R"({"accentOverride": "#12"})", [](AppSettings&) {}},
        {R"({"accentOverride": "#4C8DFF"})",
         [](AppSettings& s) {
             // The malformed "#12" and an explicit null leave the override unset, so neither makes
             // the read fail.
             s.accentOverride = RGBColor{0x4C, 0x8D, 0xFF};
         }},
        {R"({"accentOverride": null})", [](AppSettings&) {}},
        {R"({"shellPath": 12})", [](AppSettings&) {}},
        {R"({"shellPath": "/bin/fish"})", [](AppSettings& s) { s.shellPath = "/bin/fish"; }},
        {R"({"assistantActiveProviderID": ""})", [](AppSettings& s) { s.assistantActiveProviderID = ""; }},
        {R"({"unknownKey": 1, "anotherOne": {"nested": true}})", [](AppSettings&) {}},
        {R"({"fontSize": "big", "cursorBlink": false, "bell": "nope", "scrollbackLines": 100})",
         [](AppSettings& s) {
             // Two bad fields sit beside two good ones here, which shows that reading carries on
             // past a bad field.
             s.cursorBlink = false;
             s.scrollbackLines = 100;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Each case starts from new defaults, so a field that the lambda does not touch must come
        // back as its default. That makes an empty lambda mean "this input changes nothing".
        AppSettings expected;
        c.expected(expected);
        EXPECT_EQ(readSettings(json::Json::parse(c.json)), expected);
    }
}

TEST(AppSettings, ReadingWritesTheAccentOverrideBackInItsOwnForm) {
    AppSettings settings = readSettings(json::Json::parse(R"({"accentOverride": "#4C8DFF"})"));
    EXPECT_EQ(settings.toJson()["accentOverride"], "#4C8DFF");
    // The short form doubles each digit and letters are written in upper case, so a, b and c
    // become AA, BB and CC. The text is thus normalised, not kept as it was read.
    settings = readSettings(json::Json::parse(R"({"accentOverride": "#abc"})"));
    EXPECT_EQ(settings.toJson()["accentOverride"], "#AABBCC");
}

TEST(AppSettings, OnlyAnObjectCanBeRead) {
    // A null document is refused, although a null field inside an object is tolerated.
    for (const char* text : {"[]", "\"settings\"", "42", "null", "true"}) {
        SCOPED_TRACE(text);
        auto result = AppSettings::fromJson(json::Json::parse(text));
        // ASSERT_FALSE stops the test before error() is called on a successful result. It ends the
        // whole test, so the texts after a failing one are not tried.
        ASSERT_FALSE(result.ok());
        EXPECT_FALSE(result.error().message.empty());
    }
}

TEST(AppSettings, SanitizingHappensOnlyWhenReading) {
    AppSettings settings;
    settings.fontSize = 100;
    settings.toolbarItems = {"a", "a"};
    EXPECT_EQ(settings.fontSize, 100);
    // Writing does not clamp: the file form carries 100, and the limit takes effect when that JSON
    // is read.
    json::Json written = settings.toJson();
    EXPECT_EQ(written["fontSize"], 100.0);
    AppSettings readBack = readSettings(written);
    EXPECT_EQ(readBack.fontSize, 72);
    EXPECT_EQ(readBack.toolbarItems, std::vector<std::string>{"a"});

    // Calling sanitize directly must give the same record as the trip through JSON, with fontSize
    // 72 and a single "a". This keeps the two paths to one set of rules.
    settings.sanitize();
    EXPECT_EQ(settings, readBack);
}

// The choice has two steps. Appearance settles dark or light, with the system flag counting just
// for AppearanceMode::system; then increased contrast replaces the chosen theme with the built-in
// contrast theme of that side. For example, dark with a light system and more contrast gives
// rav-contrast-dark, whatever darkThemeID says.
TEST(AppSettings, ResolvesTheThemeFromAppearanceAndContrast) {
    struct Case {
        AppearanceMode appearance;
        bool systemIsDark;
        bool increaseContrast;
        std::string darkThemeID;
        std::string lightThemeID;
        std::string expected;
    };
    const Case cases[] = {
        {AppearanceMode::system, true, false, "rav-midnight", "rav-paper", "rav-midnight"},
        {AppearanceMode::system, false, false, "rav-midnight", "rav-paper", "rav-paper"},
        {AppearanceMode::system, true, true, "rav-midnight", "rav-paper", "rav-contrast-dark"},
        {AppearanceMode::system, false, true, "rav-midnight", "rav-paper", "rav-contrast-light"},
        {AppearanceMode::dark, false, false, "rav-midnight", "rav-paper", "rav-midnight"},
        {AppearanceMode::dark, true, true, "rav-midnight", "rav-paper", "rav-contrast-dark"},
        {AppearanceMode::dark, false, true, "rav-midnight", "rav-paper", "rav-contrast-dark"},
        {AppearanceMode::light, true, false, "rav-midnight", "rav-paper", "rav-paper"},
        {AppearanceMode::light, true, true, "rav-midnight", "rav-paper", "rav-contrast-light"},
        {AppearanceMode::light, false, true, "rav-midnight", "rav-aurora", "rav-contrast-light"},
        // Set in memory without sanitising: unknown identifiers fall back to graphite and daylight.
        {AppearanceMode::dark, false, false, "nope", "nope", "rav-graphite"},
        {AppearanceMode::light, false, false, "nope", "nope", "rav-daylight"},
        // A light theme chosen for the dark appearance is honoured.
        {AppearanceMode::system, true, false, "rav-porcelain", "rav-paper", "rav-porcelain"},
    };
    for (const Case& c : cases) {
        // The explicit std::string starts the concatenation, and each conditional needs its
        // parentheses because + binds tighter than ?:.
        SCOPED_TRACE(
            std::string(caseText(c.appearance)) + (c.systemIsDark ? " system dark" : " system light") +
            (c.increaseContrast ? " more contrast" : "") + " " + c.darkThemeID + "/" + c.lightThemeID);
        AppSettings settings;
        settings.appearance = c.appearance;
        settings.darkThemeID = c.darkThemeID;
        settings.lightThemeID = c.lightThemeID;
        EXPECT_EQ(settings.resolvedTheme(c.systemIsDark, c.increaseContrast).id, c.expected);
    }
}

TEST(SettingsEnumerations, AreStoredAsTheirCaseTextInListingOrder) {
    // The comparison fixes the order as well as the members, so reordering the cases breaks it.
    EXPECT_EQ(allCases<AppearanceMode>(),
              (std::array{AppearanceMode::system, AppearanceMode::dark, AppearanceMode::light}));
    EXPECT_EQ(allCases<BellMode>(),
              (std::array{BellMode::off, BellMode::sound, BellMode::visual, BellMode::both}));
    EXPECT_EQ(caseText(PasteConfirmation::multiline), "multiline");
    EXPECT_EQ(caseText(ClipboardAccess::deny), "deny");
    EXPECT_EQ(caseText(ChromeMaterial::translucent), "translucent");
    EXPECT_EQ(caseText(MotionPreference::reduced), "reduced");
    EXPECT_EQ(caseText(NewWindowScreen::main), "main");
    EXPECT_EQ(caseText(CursorShape::underline), "underline");
    EXPECT_EQ(caseFromText<NewWindowScreen>("pointer"), NewWindowScreen::pointer);
    EXPECT_EQ(caseFromText<ClipboardAccess>("allow"), ClipboardAccess::allow);
    // Lookup neither folds case nor trims, so a capital letter or a leading space gives no result.
    // Reading settings relies on the same strictness to fall back to a default.
    EXPECT_FALSE(caseFromText<ClipboardAccess>("Allow"));
    EXPECT_FALSE(caseFromText<BellMode>(" off"));
}

} // namespace
} // namespace ravlen
