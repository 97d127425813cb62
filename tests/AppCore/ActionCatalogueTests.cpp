#include "AppCore/ActionShortcuts.h"
#include "AppCore/AppAction.h"

#include <gtest/gtest.h>

#include <set>

namespace ravlen {
namespace {

TEST(ActionCatalogue, RawValuesMatchExactlyAndTheCatalogueRunsFromNewWindowToOpenSettings) {
    struct Case {
        const char* text;
        std::optional<AppAction> expected;
    };
    const Case cases[] = {{"find", AppAction::find}, {"Find", std::nullopt},    {" find", std::nullopt},
                          {"tab10", std::nullopt},   {"tab9", AppAction::tab9}, {"", std::nullopt}};
    for (const Case& item : cases)
        EXPECT_EQ(caseFromText<AppAction>(item.text), item.expected) << item.text;

    const auto all = allCases<AppAction>();
    ASSERT_EQ(all.size(), 65u);
    EXPECT_EQ(all.front(), AppAction::newWindow);
    EXPECT_EQ(all.back(), AppAction::openSettings);
    for (AppAction action : all)
        EXPECT_EQ(caseFromText<AppAction>(caseText(action)), action) << caseText(action);
}

TEST(ActionCatalogue, NumberedTabActionsDeriveTitleChordAndSymbolFromTheirDigit) {
    EXPECT_EQ(AppActions::title(AppAction::tab7), "Select Tab 7");
    EXPECT_EQ(AppActions::symbol(AppAction::tab7), "7.square");
    EXPECT_EQ(AppActions::defaultChord(AppAction::tab7), KeyChord("7", KeyModifiers::command));
    EXPECT_EQ(AppActions::title(AppAction::find), "Find\u2026");
    EXPECT_EQ(AppActions::category(AppAction::togglePrivateMode), ActionCategory::shell);
}

TEST(ActionCatalogue, AUserBindingReplacesTheDefaultChord) {
    AppSettings settings;
    settings.keyBindings["zoomPane"] = KeyChord("z", KeyModifiers::option | KeyModifiers::command);
    settings.keyBindings["noSuchAction"] = KeyChord("q", KeyModifiers::command);
    EXPECT_EQ(AppActions::chord(AppAction::zoomPane, settings), settings.keyBindings["zoomPane"]);
    settings.keyBindings.erase("zoomPane");
    EXPECT_EQ(AppActions::chord(AppAction::zoomPane, settings),
              KeyChord("return", KeyModifiers::shift | KeyModifiers::command));
    EXPECT_EQ(AppActions::chord(AppAction::duplicatePane, settings), std::nullopt);
}

TEST(ActionCatalogue, CategoriesAreFoundByTheirExactMenuTitle) {
    EXPECT_EQ(caseFromText<ActionCategory>("Panes"), ActionCategory::panes);
    EXPECT_EQ(caseFromText<ActionCategory>("panes"), std::nullopt);
    EXPECT_EQ(allCases<ActionCategory>().size(), 6u);
}

TEST(ActionCatalogue, MenuKeyEquivalentsMapNamedAndFunctionKeysOnly) {
    struct Case {
        const char* key;
        std::string expected;
    };
    const Case cases[] = {{"f12", "\uF70F"},  {"f1", "\uF704"}, {"f20", "\uF717"}, {"f21", "f21"},
                          {"f0", "f0"},       {"f", "f"},       {"fx", "fx"},      {"=", "="},
                          {"left", "\uF702"}, {"return", "\r"}, {"delete", "\b"},  {"pagedown", "\uF72D"}};
    for (const Case& item : cases)
        EXPECT_EQ(menuKeyEquivalent(KeyChord(item.key, KeyModifiers::command)), item.expected) << item.key;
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
    EXPECT_EQ(toQKeySequence(KeyChord("return", KeyModifiers::shift | KeyModifiers::command)).toString(),
              QKeySequence(Qt::ShiftModifier | Qt::MetaModifier | Qt::Key_Return).toString());
}

TEST(ActionCatalogue, EveryDefaultChordGivesItsOwnSequence) {
    std::map<std::string, std::string_view> owners; // sequence text -> the action that has it
    std::size_t withChord = 0;
    for (AppAction action : allCases<AppAction>()) {
        const auto chord = AppActions::defaultChord(action);
        if (!chord)
            continue;
        ++withChord;
        const QKeySequence sequence = toQKeySequence(*chord);
        ASSERT_FALSE(sequence.isEmpty()) << caseText(action);
        const auto [at, inserted] = owners.emplace(sequence.toString().toStdString(), caseText(action));
        EXPECT_TRUE(inserted) << caseText(action) << " shares " << at->first << " with " << at->second;
    }
    EXPECT_EQ(withChord, owners.size());
}

TEST(ActionCatalogue, ToolbarCandidatesAreTheFifteenInTheirOrder) {
    const auto& candidates = AppActions::toolbarCandidates();
    ASSERT_EQ(candidates.size(), 15u);
    EXPECT_EQ(candidates.front(), AppAction::splitRight);
    EXPECT_EQ(candidates.back(), AppAction::newWindow);
}

} // namespace
} // namespace ravlen
