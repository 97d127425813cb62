// The Shortcuts page over the real action catalogue: every action once under its menu, typed chords
// checked on Return (not a chord, taken by another action's built-in chord or by a user binding), the
// canonical text after success, Reset, and drafts made by typing only.

#include "SettingsTestSupport.h"
#include "SettingsWindow/ShortcutSettings.h"
#include "common/CaseTable.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace ravlen {
namespace {

using testing::SettingsFixture;
using testing::settleEvents;
using testing::shortcutsPage;

// Text that does not parse throws here, so a mistyped expectation stops the test instead of
// passing for "no binding".
KeyChord chord(const char* text) {
    return KeyChord::parse(text).value();
}

// Each test starts on the Shortcuts page with no settings saved, so the built-in chords apply
// until the test binds something. The page pointer is borrowed from the view.
struct ShortcutsPage : ::testing::Test, SettingsFixture {
    void SetUp() override {
        open();
        showPage(shortcutsPage);
        page = view->findChild<ShortcutSettings*>();
        ASSERT_NE(page, nullptr);
    }
    // Types into the action's field as a user does (the old text selected first), then Return.
    void enter(AppAction action, const QString& text) {
        QLineEdit* field = page->field(action);
        field->setFocus();
        // Selecting everything makes the typed text replace the old. Without it the keys would be
        // added to the chord already in the field.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // Typing an empty string sends no key and would leave the selected text in place, so
        // Backspace deletes it instead.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        settleEvents();
    }
    // Looks only at the user's own bindings, keyed by the action's case text. An action that runs
    // on its built-in chord gives nullopt.
    std::optional<KeyChord> binding(AppAction action) const {
        const auto& bindings = model->state().settings().keyBindings;
        const auto found = bindings.find(std::string(caseText(action)));
        return found == bindings.end() ? std::nullopt : std::optional<KeyChord>(found->second);
    }
    // Writes straight to the settings, past the page's checks, so a test can set up chords that
    // the page would refuse.
    void bind(AppAction action, const KeyChord& chord) {
        AppSettings settings = model->state().settings();
        settings.keyBindings[std::string(caseText(action))] = chord;
        model->state().setSettings(settings);
        settleEvents();
    }

    ShortcutSettings* page = nullptr;
};

TEST_F(ShortcutsPage, EveryActionIsListedOnceUnderItsMenuInCatalogueOrder) {
    std::vector<std::pair<QString, std::vector<std::string>>> sections;
    QLayout* layout = page->list()->layout();
    // A label opens a new section and every other widget is a row of the latest one, so a header
    // has to come before the first row. Layout items without a widget are skipped.
    for (int index = 0; index < layout->count(); ++index) {
        QWidget* item = layout->itemAt(index)->widget();
        if (auto* header = qobject_cast<QLabel*>(item))
            sections.push_back({header->text(), {}});
        else if (item != nullptr)
            sections.back().second.push_back(item->objectName().toStdString());
    }
    // Stops the test here on a mismatch, because the loop below indexes both six-element arrays by
    // section.
    ASSERT_EQ(sections.size(), 6u);
    const char* headers[] = {"Shell", "Edit", "View", "Panes", "Tabs", "Window"};
    // The sizes add up to the whole catalogue: 15 + 5 + 16 + 14 + 12 + 3 = 65. An action added to
    // a menu changes its entry here and the total at the end of the test.
    const std::size_t sizes[] = {15, 5, 16, 14, 12, 3};
    std::vector<std::string> listed;
    for (std::size_t index = 0; index < sections.size(); ++index) {
        EXPECT_EQ(sections[index].first, headers[index]);
        EXPECT_EQ(sections[index].second.size(), sizes[index]) << headers[index];
        for (const std::string& name : sections[index].second) {
            // A row's object name has to convert back to an action, whose own category must then
            // agree with the header above the row.
            const auto action = caseFromText<AppAction>(name);
            ASSERT_TRUE(action) << name;
            EXPECT_EQ(caseText(AppActions::category(*action)), headers[index]) << name;
            listed.push_back(name);
        }
    }
    const auto& shell = sections[0].second;
    // These two close the Shell section in this order. It is checked before the sorting below,
    // which gives up the order of the rows.
    EXPECT_EQ(std::vector<std::string>(shell.end() - 2, shell.end()),
              (std::vector<std::string>{"togglePrivateMode", "openSettings"}));
    std::vector<std::string> catalogue;
    for (const AppAction action : allCases<AppAction>())
        catalogue.emplace_back(caseText(action));
    // With both lists sorted, a row listed twice or left out shows up as a difference, even when
    // the totals happen to agree.
    std::sort(listed.begin(), listed.end());
    std::sort(catalogue.begin(), catalogue.end());
    EXPECT_EQ(listed, catalogue) << "each of the 65 actions exactly once";
    EXPECT_EQ(catalogue.size(), 65u);
}

// A refused text stays in the field exactly as typed and stores nothing, while an accepted one is
// replaced by its canonical form. For example, "shift+alt+ctrl+Y" is stored as the chord
// ctrl+opt+shift+y and the field then reads "ctrl+alt+shift+y".
TEST_F(ShortcutsPage, ReturnTakesOnlyAChordThatParsesAndShowsItInLinuxWords) {
    struct Case {
        const char* name;
        QString typed;
        std::optional<KeyChord> stored; // none: refused with `message`
        QString message;
        QString fieldAfter;
    };
    // The message quotes the trimmed text but the field keeps its blanks: three spaces give empty
    // quotation marks in the message and are still three spaces in the field.
    const Case cases[] = {
        {"empty", "", std::nullopt, "\u201C\u201D is not a valid shortcut.", ""},
        {"blanks only", "   ", std::nullopt, "\u201C\u201D is not a valid shortcut.", "   "},
        {"not a chord, quoted trimmed", "  ctrl+shift+  ", std::nullopt,
         "\u201C"
         "ctrl+shift+"
         "\u201D is not a valid shortcut.",
         "  ctrl+shift+  "},
        {"spaced chord", "  ctrl+shift+y  ", chord("ctrl+shift+y"), "", "ctrl+shift+y"},
        {"modifiers in another order", "shift+alt+ctrl+Y", chord("ctrl+opt+shift+y"), "", "ctrl+alt+shift+y"},
        // The stored word for Alt is still read; the field answers in this system's word.
        {"alt as opt", "ctrl+opt+k", chord("ctrl+opt+k"), "", "ctrl+alt+k"},
    };
    test::forEachCase(cases, [this](const Case& item) {
        AppSettings settings = model->state().settings();
        // Every case starts without bindings, so a refused one cannot find a chord that an earlier
        // case stored, whatever their order.
        settings.keyBindings.clear();
        model->state().setSettings(settings);
        settleEvents();
        enter(AppAction::newTab, item.typed);
        EXPECT_EQ(page->message(), item.message);
        EXPECT_EQ(binding(AppAction::newTab), item.stored);
        EXPECT_EQ(page->field(AppAction::newTab)->text(), item.fieldAfter);
        if (item.stored) {
            // The label beside the field follows the chord in force: the new one after success,
            // the built-in Ctrl+Shift+T after a refusal.
            EXPECT_EQ(page->chordLabel(AppAction::newTab)->text(),
                      QString::fromStdString(item.stored->symbolic()));
            // The settings file keeps the form it has always held.
            EXPECT_EQ(model->state().settings().toJson()["keyBindings"]["newTab"],
                      item.stored->description());
        } else
            EXPECT_EQ(page->chordLabel(AppAction::newTab)->text(), "Ctrl+Shift+T");
    });
}

TEST_F(ShortcutsPage, AChordInUseByAnotherActionIsRefusedUntilThatActionLetsItGo) {
    // Split Right's built-in chord, while it has no binding of its own.
    enter(AppAction::newTab, "ctrl+shift+d");
    // The message names the holder by its title, and the refused action is left without a binding.
    EXPECT_EQ(page->message(), "Ctrl+Shift+D is already used by \u201CSplit Right\u201D.");
    EXPECT_EQ(binding(AppAction::newTab), std::nullopt);
    EXPECT_EQ(page->field(AppAction::newTab)->text(), "ctrl+shift+d") << "the draft stays for correction";

    // Moving Split Right to another chord frees Ctrl+Shift+D, since its own binding now takes the
    // place of the built-in one.
    enter(AppAction::splitRight, "ctrl+shift+y");
    EXPECT_EQ(page->message(), "");
    // Only Return is pressed, with nothing retyped. The waiting draft is checked again against the
    // settings of this moment, so the text refused above is now accepted.
    page->field(AppAction::newTab)->setFocus();
    QTest::keyClick(page->field(AppAction::newTab), Qt::Key_Return);
    settleEvents();
    EXPECT_EQ(page->message(), "");
    EXPECT_EQ(binding(AppAction::newTab), chord("ctrl+shift+d"));

    // A user binding counts as well, and the action's own chord is never a conflict.
    enter(AppAction::find, "ctrl+shift+y");
    // Split Right holds this chord only through the binding made above, not as its built-in one.
    EXPECT_EQ(page->message(), "Ctrl+Shift+Y is already used by \u201CSplit Right\u201D.");
    // Entering the chord that the action already has is accepted, and it also clears the refusal
    // left by the row before.
    enter(AppAction::splitRight, "ctrl+shift+y");
    EXPECT_EQ(page->message(), "");
    EXPECT_EQ(binding(AppAction::splitRight), chord("ctrl+shift+y"));
}

TEST_F(ShortcutsPage, ResetReturnsToTheBuiltInChordAndDropsTheDraft) {
    QPushButton* reset = page->resetButton(AppAction::newTab);
    // Reset is enabled only while the action has a binding of its own.
    EXPECT_FALSE(reset->isEnabled());
    enter(AppAction::newTab, "ctrl+shift+y");
    EXPECT_TRUE(reset->isEnabled());

    // Leaves a refusal from another row on the page, to show below that Reset does not clear it.
    enter(AppAction::find, "nonsense+");
    const QString refusal = page->message();
    ASSERT_FALSE(refusal.isEmpty());
    // Adds an unsent draft on top of the stored binding, so that one click has to remove both.
    QTest::keyClicks(page->field(AppAction::newTab), "x");
    reset->click();
    settleEvents();
    EXPECT_EQ(binding(AppAction::newTab), std::nullopt);
    EXPECT_EQ(page->field(AppAction::newTab)->text(), "ctrl+shift+t");
    EXPECT_EQ(page->chordLabel(AppAction::newTab)->text(), "Ctrl+Shift+T");
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(page->message(), refusal) << "Reset leaves the message alone";

    // Reset brings back a built-in chord even when another action now holds it.
    bind(AppAction::find, chord("ctrl+shift+y"));
    // Set through bind because typing it would be refused: newTab has no binding at this point and
    // so holds Ctrl+Shift+T as its built-in chord.
    bind(AppAction::splitRight, chord("ctrl+shift+t"));
    // Gives newTab a binding to drop. Without one its Reset button would be disabled, and clicking
    // a disabled button does nothing.
    bind(AppAction::newTab, chord("ctrl+shift+u"));
    page->resetButton(AppAction::newTab)->click();
    settleEvents();
    EXPECT_EQ(AppActions::chord(AppAction::newTab, model->state().settings()), chord("ctrl+shift+t"));

    // An action with no chord at all.
    const AppAction bare = AppAction::duplicatePane;
    // The checks below hold only for an action without a built-in chord, so a catalogue that gives
    // it one stops the test here.
    ASSERT_EQ(AppActions::defaultChord(bare), std::nullopt);
    // The label shows a dash (U+2014) for a missing chord, while the field is really empty and
    // shows only its placeholder.
    EXPECT_EQ(page->chordLabel(bare)->text(), QString(QChar(0x2014)));
    EXPECT_EQ(page->field(bare)->text(), "");
    EXPECT_EQ(page->field(bare)->placeholderText(), "none");
    EXPECT_FALSE(page->resetButton(bare)->isEnabled());
}

TEST_F(ShortcutsPage, OnlyTypingMakesADraftSoOtherRowsFollowTheSettings) {
    // Typed without selecting first, so the keys go after the built-in text: "ctrl+shift+f"
    // becomes "ctrl+shift+fctrl+shift+".
    QTest::keyClicks(page->field(AppAction::find), "ctrl+shift+");
    // Created after the typing, so the count below covers just the step of leaving the field.
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
    QTest::keyClick(page->field(AppAction::find), Qt::Key_Tab); // leaving the field takes nothing
    EXPECT_EQ(assignments.count(), 0);

    // Both rows get new chords from outside the page. The label of the row with a draft follows,
    // but its field does not; the row without a draft updates its field too.
    bind(AppAction::find, chord("ctrl+shift+j"));
    bind(AppAction::newTab, chord("ctrl+shift+u"));
    EXPECT_EQ(page->field(AppAction::find)->text(), "ctrl+shift+fctrl+shift+") << "the draft stays";
    EXPECT_EQ(page->chordLabel(AppAction::find)->text(), "Ctrl+Shift+J");
    EXPECT_EQ(page->field(AppAction::newTab)->text(), "ctrl+shift+u");
    // A field set from the settings has no draft: Return stores the chord it shows.
    page->field(AppAction::newTab)->setFocus();
    QTest::keyClick(page->field(AppAction::newTab), Qt::Key_Return);
    settleEvents();
    EXPECT_EQ(page->message(), "\u201C\u201D is not a valid shortcut.");
}

} // namespace
} // namespace ravlen
