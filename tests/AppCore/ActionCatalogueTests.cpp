/*
 * Holds the catalogue of actions to fixed expectations: the text form of actions and categories,
 * titles, symbols, default chords and their Qt key sequences. A chord comes from the user's
 * bindings, the defaults or parsed text, and toQKeySequence turns it into what Qt matches.
 * allDefaultChords joins the actions' chords with those of the standard commands, so that one test
 * can look for clashes across both. Counts and spellings are written out here, so a change to the
 * catalogue has to be made here as well. The tests share no state and may run in any order.
 */
#include "AppCore/ActionShortcuts.h"
#include "AppCore/AppAction.h"
#include "AppCore/DefaultChords.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ravlen {
namespace {

TEST(ActionCatalogue, RawValuesMatchExactlyAndTheCatalogueRunsFromNewWindowToOpenSettings) {
    struct Case {
        const char* text;
        std::optional<AppAction> expected;
    };
    // A different case or a leading space is enough to refuse a text, and the numbered tabs stop
    // at nine.
    const Case cases[] = {{"find", AppAction::find}, {"Find", std::nullopt},    {" find", std::nullopt},
                          {"tab10", std::nullopt},   {"tab9", AppAction::tab9}, {"", std::nullopt}};
    for (const Case& item : cases)
        EXPECT_EQ(caseFromText<AppAction>(item.text), item.expected) << item.text;

    const auto all = allCases<AppAction>();
    // An assertion, because front() and back() below need a list that isn't empty. A new action
    // changes the count, and one added at either end changes those two lines too.
    ASSERT_EQ(all.size(), 65u);
    EXPECT_EQ(all.front(), AppAction::newWindow);
    EXPECT_EQ(all.back(), AppAction::openSettings);
    // The round trip also catches two actions with the same text: reading it back could give just
    // one of them, so the other would fail.
    for (AppAction action : all)
        EXPECT_EQ(caseFromText<AppAction>(caseText(action)), action) << caseText(action);
}

// For tab7 the digit 7 appears in the title, in the symbol and as the key of the chord, which is
// Option+7 here and Alt+7 on a Linux keyboard.
TEST(ActionCatalogue, NumberedTabActionsDeriveTitleChordAndSymbolFromTheirDigit) {
    EXPECT_EQ(AppActions::title(AppAction::tab7), "Select Tab 7");
    EXPECT_EQ(AppActions::symbol(AppAction::tab7), "7.square");
    EXPECT_EQ(AppActions::defaultChord(AppAction::tab7), KeyChord("7", KeyModifiers::option));
    EXPECT_EQ(AppActions::title(AppAction::find), "Find\u2026");
    EXPECT_EQ(AppActions::category(AppAction::togglePrivateMode), ActionCategory::shell);
}

TEST(ActionCatalogue, AUserBindingReplacesTheDefaultChordAndKeepsItsMeaning) {
    AppSettings settings;
    settings.keyBindings["zoomPane"] = KeyChord("z", KeyModifiers::option | KeyModifiers::command);
    // Bindings are keyed by the action's text, so a settings file can hold a name that no action
    // has. Such an entry must not disturb the lookup of the others.
    settings.keyBindings["noSuchAction"] = KeyChord("q", KeyModifiers::command);
    EXPECT_EQ(AppActions::chord(AppAction::zoomPane, settings), settings.keyBindings["zoomPane"]);
    // With the binding gone the lookup falls back to the default, Ctrl+Shift+Return.
    settings.keyBindings.erase("zoomPane");
    EXPECT_EQ(AppActions::chord(AppAction::zoomPane, settings),
              KeyChord("return", KeyModifiers::control | KeyModifiers::shift));
    // A stored "cmd+t" still means Super+T, though no default uses Super any more.
    settings.keyBindings["newTab"] = *KeyChord::parse("cmd+t");
    EXPECT_EQ(toQKeySequence(*AppActions::chord(AppAction::newTab, settings)),
              QKeySequence(Qt::MetaModifier | Qt::Key_T));
    // This action has neither a binding nor a default, so callers must be ready for no chord at
    // all.
    EXPECT_EQ(AppActions::chord(AppAction::duplicatePane, settings), std::nullopt);
}

// A category's text is its menu title with the capital letter, unlike an action's text, which
// starts in lower case.
TEST(ActionCatalogue, CategoriesAreFoundByTheirExactMenuTitle) {
    EXPECT_EQ(caseFromText<ActionCategory>("Panes"), ActionCategory::panes);
    EXPECT_EQ(caseFromText<ActionCategory>("panes"), std::nullopt);
    EXPECT_EQ(allCases<ActionCategory>().size(), 6u);
}

TEST(ActionCatalogue, ShortcutsBecomeQtSequencesWithCommandAsSuperAndOptionAsAlt) {
    EXPECT_EQ(toQKeySequence(KeyChord("t", KeyModifiers::command)),
              QKeySequence(Qt::MetaModifier | Qt::Key_T));
    EXPECT_EQ(toQKeySequence(
                  KeyChord("right", KeyModifiers::control | KeyModifiers::option | KeyModifiers::command)),
              QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::Key_Right));
    EXPECT_EQ(toQKeySequence(KeyChord("=", KeyModifiers::command)),
              QKeySequence(Qt::MetaModifier | Qt::Key_Equal));
    EXPECT_EQ(toQKeySequence(KeyChord("f5", KeyModifiers::shift)),
              QKeySequence(Qt::ShiftModifier | Qt::Key_F5));
    // Compared through Qt's portable text, the form the clash test below also uses as its key.
    EXPECT_EQ(toQKeySequence(KeyChord("return", KeyModifiers::shift | KeyModifiers::command)).toString(),
              QKeySequence(Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_Return).toString());
}

// On a layout where + is Shift with the = key, a press without Shift arrives as =. So "ctrl++" is
// also answered as Ctrl+=, while chords whose key isn't + get no alternate. In the text the last +
// is the key and the one before it the separator.
TEST(ActionCatalogue, APlusChordAlsoAnswersToTheUnshiftedKeyThatCarriesPlus) {
    struct Case {
        const char* chord;
        QList<QKeySequence> alternates;
    };
    const Case cases[] = {
        {"ctrl++", {QKeySequence(Qt::ControlModifier | Qt::Key_Equal)}},
        {"ctrl+opt++", {QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Equal)}},
        {"cmd++", {QKeySequence(Qt::MetaModifier | Qt::Key_Equal)}},
        {"ctrl+shift++", {}}, // Shift with the = key is the + itself
        {"ctrl+-", {}},
        {"ctrl+=", {}},
        {"ctrl+0", {}},
    };
    for (const Case& each : cases) {
        const auto chord = KeyChord::parse(each.chord);
        ASSERT_TRUE(chord) << each.chord;
        EXPECT_EQ(alternateQKeySequences(*chord), each.alternates) << each.chord;
    }
}

// Every chord the application answers by default: the catalogue's and the standard commands'.
std::vector<std::pair<std::string, KeyChord>> allDefaultChords() {
    // Actions without a default chord are passed over, so the list is shorter than the catalogue.
    std::vector<std::pair<std::string, KeyChord>> chords;
    for (AppAction action : allCases<AppAction>()) {
        if (const auto chord = AppActions::defaultChord(action))
            chords.emplace_back(std::string(caseText(action)), *chord);
    }
    const std::pair<const char*, StandardCommand> commands[] = {
        {"quit", StandardCommand::quit},         {"copy", StandardCommand::copy},
        {"paste", StandardCommand::paste},       {"selectAll", StandardCommand::selectAll},
        {"minimize", StandardCommand::minimize}, {"enterFullScreen", StandardCommand::enterFullScreen}};
    for (const auto& [name, command] : commands) {
        const auto chord = DefaultChords::forCommand(command);
        // An expectation and not an assertion: Google Test's ASSERT macros return without a value,
        // which a function returning a list can't do. The check below it keeps the empty optional
        // from being read.
        EXPECT_TRUE(chord.has_value()) << name;
        if (chord)
            chords.emplace_back(name, *chord);
    }
    return chords;
}

// Works in both directions: an action listed here that gains a chord fails, and so does an
// unlisted one that loses its chord. With 16 of the 65 actions listed, 49 must have a default.
TEST(DefaultChordTable, EveryActionOfTheDesignWithAChordHasOneAndOnlyThose) {
    const std::set<AppAction> without{
        AppAction::duplicatePane,     AppAction::renamePane,       AppAction::renameTab,
        AppAction::exportSession,     AppAction::selectAllOutput,  AppAction::toggleStatusBar,
        AppAction::togglePaneHeaders, AppAction::presentationMode, AppAction::toggleDensity,
        AppAction::equalizePanes,     AppAction::detachPane,       AppAction::movePaneToNewTab,
        AppAction::detachTab,         AppAction::mergeAllWindows,  AppAction::toggleQuickTerminal,
        AppAction::togglePrivateMode};
    for (AppAction action : allCases<AppAction>())
        EXPECT_EQ(AppActions::defaultChord(action).has_value(), !without.contains(action))
            << caseText(action);
}

TEST(DefaultChordTable, NoDefaultUsesSuperOrAChordADesktopReservesAndNoneIsShared) {
    // Keyed by Qt's text and not by the chord's own, so two chords written differently that Qt
    // takes for the same keys still clash.
    std::map<std::string, std::string> owners; // Qt's sequence text -> the command that has it
    for (const auto& [name, chord] : allDefaultChords()) {
        EXPECT_FALSE(chord.modifiers.contains(KeyModifiers::command)) << name;
        EXPECT_FALSE(DefaultChords::isReserved(chord)) << name << " " << chord.description();
        const QKeySequence sequence = toQKeySequence(chord);
        // An empty sequence would answer to no key, and several of them would be reported below as
        // sharing one chord.
        ASSERT_FALSE(sequence.isEmpty()) << name;
        // emplace leaves an existing entry as it is and returns it, so on a clash `at` still names
        // the first owner and the message can give both.
        const auto [at, inserted] = owners.emplace(sequence.toString().toStdString(), name);
        EXPECT_TRUE(inserted) << name << " shares " << at->first << " with " << at->second;
        // Written back and read again it is the same chord, as a stored binding would be.
        EXPECT_EQ(KeyChord::parse(chord.description()), chord) << name;
    }
}

// Each listed chord is put back through isReserved, so an entry that is in the list but isn't
// matched shows up here.
TEST(DefaultChordTable, TheReservedListParsesAndCatchesTheDesktopsChords) {
    for (const ReservedChord& entry : DefaultChords::reservedChords()) {
        const auto chord = KeyChord::parse(entry.chord);
        ASSERT_TRUE(chord.has_value()) << entry.chord;
        EXPECT_TRUE(DefaultChords::isReserved(*chord)) << entry.chord;
        EXPECT_FALSE(entry.reservedBy.empty()) << entry.chord;
    }
    struct Case {
        const char* chord;
        bool reserved;
    };
    // The modifiers are compared as a whole set. Ctrl+F5 is reserved and Ctrl+Shift+F5 is free;
    // Ctrl+Alt+Shift+Left is reserved and Ctrl+Shift+Left is free.
    const Case cases[] = {
        {"cmd+d", true},               // openbox's show desktop: every Super chord
        {"ctrl+opt+shift+left", true}, // GNOME's move to the workspace on the left
        {"ctrl+f5", true},             // a workspace in KDE Plasma and Xfce
        {"ctrl+opt+7", true},          // a workspace in Xfce
        {"opt+f4", true},              // closing the window everywhere
        {"ctrl+shift+t", false},
        {"ctrl+shift+left", false},
        {"opt+1", false},
        {"ctrl+shift+f5", false},
    };
    for (const Case& item : cases)
        EXPECT_EQ(DefaultChords::isReserved(*KeyChord::parse(item.chord)), item.reserved) << item.chord;
}

TEST(DefaultChordTable, TheLinuxTerminalsHabitsHold) {
    struct Case {
        AppAction action;
        const char* shown;
    };
    // symbolic() joins the names with +, so "Ctrl++" is Ctrl with the + key. Splitting down is the
    // chord for splitting right with Alt added.
    const Case cases[] = {
        {AppAction::newTab, "Ctrl+Shift+T"},
        {AppAction::newWindow, "Ctrl+Shift+N"},
        {AppAction::closePane, "Ctrl+Shift+W"},
        {AppAction::find, "Ctrl+Shift+F"},
        {AppAction::findNext, "Ctrl+Shift+G"},
        {AppAction::findPrevious, "Ctrl+Shift+H"},
        {AppAction::commandPalette, "Ctrl+Shift+P"},
        {AppAction::clearScrollback, "Ctrl+Shift+K"},
        {AppAction::nextTab, "Ctrl+PageDown"},
        {AppAction::previousTab, "Ctrl+PageUp"},
        {AppAction::tab1, "Alt+1"},
        {AppAction::tab9, "Alt+9"},
        {AppAction::fontBigger, "Ctrl++"},
        {AppAction::fontSmaller, "Ctrl+-"},
        {AppAction::fontReset, "Ctrl+0"},
        {AppAction::openSettings, "Ctrl+,"},
        {AppAction::splitRight, "Ctrl+Shift+D"},
        {AppAction::splitDown, "Ctrl+Alt+Shift+D"},
    };
    // The optional is read without a check, so an action may be listed here only if it has a
    // default chord.
    for (const Case& item : cases)
        EXPECT_EQ(AppActions::defaultChord(item.action)->symbolic(), item.shown) << caseText(item.action);
    EXPECT_EQ(DefaultChords::forCommand(StandardCommand::quit)->symbolic(), "Ctrl+Shift+Q");
    EXPECT_EQ(DefaultChords::forCommand(StandardCommand::copy)->symbolic(), "Ctrl+Shift+C");
    EXPECT_EQ(DefaultChords::forCommand(StandardCommand::paste)->symbolic(), "Ctrl+Shift+V");
}

TEST(ActionCatalogue, ToolbarCandidatesAreTheFifteenInTheirOrder) {
    const auto& candidates = AppActions::toolbarCandidates();
    // Asserted before front() and back() are read. Only the count and both ends are fixed here; a
    // swap in the middle would pass.
    ASSERT_EQ(candidates.size(), 15u);
    EXPECT_EQ(candidates.front(), AppAction::splitRight);
    EXPECT_EQ(candidates.back(), AppAction::newWindow);
}

} // namespace
} // namespace ravlen
