// The shortcut field: only Return on a chord writes; the warning follows the last commit.

#include "SettingsWindow/ChordField.h"
#include "common/CaseTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace ravlen {
namespace {

// Checks a shortcut field that keeps no chord of its own: it reads the current one through one
// callback and hands a new one to another. The fixture supplies both callbacks over a plain member
// and counts the writes, so a test types text, presses Return and then compares the stored chord,
// the label, the text and the warning. Typing, leaving the field and committing are kept apart,
// because only the last may write.
const KeyChord quickDefault{"`", KeyModifiers::control | KeyModifiers::option};

struct Field {
    KeyChord chord = quickDefault;
    int writes = 0;
    QWidget window;
    // The window owns the field as its child and is declared first because the field's initializer
    // needs it. Both callbacks capture this, so the fixture must stay where it was built.
    ChordField* field = new ChordField([this] { return chord; },
                                       [this](const KeyChord& written) {
                                           chord = written;
                                           ++writes;
                                       },
                                       &window);

    Field() {
        // A child widget reports isVisible() as false until its window is shown, so the warning
        // checks depend on this.
        window.show();
        field->edit()->setFocus();
    }
    // Replaces the text but sends no Return, so nothing is committed yet.
    void type(const QString& text) {
        field->edit()->clear();
        QTest::keyClicks(field->edit(), text);
    }
    void pressReturn() { QTest::keyClick(field->edit(), Qt::Key_Return); }
};

TEST(ChordField, ShowsTheChordInItsLinuxFormAndItsTextWhenShown) {
    Field field;
    EXPECT_EQ(field.field->symbolLabel()->text(), "Ctrl+Alt+`");
    EXPECT_EQ(field.field->edit()->text(), "ctrl+alt+`");
    EXPECT_FALSE(field.field->warning()->isVisible());
    // The tooltip is set even while the warning is hidden.
    EXPECT_EQ(field.field->warning()->toolTip(), "Not a valid shortcut");
}

struct CommitCase {
    const char* name;
    QString typed;
    bool valid;
    QString textAfter;
};

TEST(ChordField, ReturnWritesOnlyAChordAndShowsItInLinuxWords) {
    // A rejected entry stays exactly as typed. An accepted one is rewritten in a fixed form: "
    // shift+ctrl+k  " loses its blanks and becomes "ctrl+shift+k", and "opt" becomes "alt".
    // Entering the chord already stored still counts as one write.
    const CommitCase cases[] = {
        {"blank", "", false, ""},
        {"only blanks", "   ", false, "   "},
        {"not a chord", "ctrl+", false, "ctrl+"},
        {"spaces around a chord", "  shift+ctrl+k  ", true, "ctrl+shift+k"},
        {"the same chord again", "ctrl+opt+`", true, "ctrl+alt+`"},
        {"alt in its own word", "alt+ctrl+`", true, "ctrl+alt+`"},
    };
    test::forEachCase(cases, [](const CommitCase& item) {
        Field field;
        field.type(item.typed);
        field.pressReturn();
        EXPECT_EQ(field.writes, item.valid ? 1 : 0);
        EXPECT_EQ(field.field->invalid(), !item.valid);
        EXPECT_EQ(field.field->warning()->isVisible(), !item.valid);
        EXPECT_EQ(field.field->edit()->text(), item.textAfter);
        if (item.valid)
            EXPECT_EQ(QString::fromStdString(field.chord.typedText()), item.textAfter);
        else
            EXPECT_EQ(field.chord, quickDefault);
        // The label follows the stored chord in both outcomes, so a rejected entry leaves it on
        // the old one.
        EXPECT_EQ(field.field->symbolLabel()->text(), QString::fromStdString(field.chord.symbolic()));
    });
}

TEST(ChordField, LeavingTheFieldWithoutReturnChangesNothing) {
    Field field;
    auto* other = new QLineEdit(&field.window);
    other->show();
    field.type("ctrl+shift+j");
    // Focus is moved away, Tab is pressed in the other field and focus is then cleared, and none
    // of these may commit the text.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    field.field->edit()->clearFocus();
    EXPECT_EQ(field.writes, 0);
    EXPECT_EQ(field.chord, quickDefault);
    EXPECT_EQ(field.field->symbolLabel()->text(), "Ctrl+Alt+`");
}

TEST(ChordField, ACorrectionAfterAFailureStoresTheChordAndRemovesTheWarning) {
    Field field;
    field.type("ctrl+nonsense+q");
    field.pressReturn();
    ASSERT_TRUE(field.field->warning()->isVisible());
    field.type("ctrl+shift+q");
    EXPECT_TRUE(field.field->warning()->isVisible()) << "editing keeps the warning";
    field.pressReturn();
    EXPECT_EQ(field.writes, 1);
    EXPECT_FALSE(field.field->warning()->isVisible());
    EXPECT_EQ(field.field->symbolLabel()->text(), "Ctrl+Shift+Q");
}

TEST(ChordField, AChordChangedElsewhereMovesTheLabelAndTheTextOnTheNextShow) {
    Field field;
    field.chord = KeyChord{"k", KeyModifiers::control | KeyModifiers::shift};
    // Refreshing moves only the label. The edit keeps its text until the field is shown again, so
    // a refresh cannot overwrite a half-typed entry.
    field.field->refreshSymbol();
    EXPECT_EQ(field.field->symbolLabel()->text(), "Ctrl+Shift+K");
    EXPECT_EQ(field.field->edit()->text(), "ctrl+alt+`");
    field.window.hide();
    field.window.show();
    EXPECT_EQ(field.field->edit()->text(), "ctrl+shift+k");
}

} // namespace
} // namespace ravlen
