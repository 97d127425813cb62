// The snippets panel on screen: its rows, the star and the use button, and the snippet editor's answers
// written to the snippets file.

#include "SnippetsPanelSupport.h"

#include "Panels/Kit/CardOverlay.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::makeSnippet;
using testing::SnippetsPanelFixture;

// Sends the click straight to the button, so no real pointer is involved.
void click(IconButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
}

// A missing list reads as an empty one here, so a test that must tell them apart checks
// `has_value()` first.
std::vector<std::string> namesOf(const std::optional<std::vector<Snippet>>& snippets) {
    std::vector<std::string> names;
    for (const Snippet& each : snippets.value_or(std::vector<Snippet>{}))
        names.push_back(each.name);
    return names;
}

TEST(SnippetsPanel, RowsShowNamesAndCommandsAsPlainTextInOrder) {
    SnippetsPanelFixture fixture(
        {makeSnippet("b", "ls"), makeSnippet("<b>x</b>", "<i>echo</i>", true), makeSnippet("a", "pwd")});
    SnippetsPanelView panel(*fixture.state, *fixture.window.model);
    panel.show();
    // The favourite leads although it was stored second; the other two follow by name.
    EXPECT_EQ(SnippetsPanelFixture::rowNames(panel), (std::vector<std::string>{"<b>x</b>", "a", "b"}));
    const SnippetRow& bold = *panel.rows().front();
    EXPECT_EQ(bold.nameLabel()->text(), "<b>x</b>");
    EXPECT_EQ(bold.nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bold.commandLabel()->text(), "<i>echo</i>");
    EXPECT_EQ(bold.commandLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bold.favoriteButton()->symbol(), "star.fill");

    // "PW" matches no name, only the command "pwd" of "a", and does so regardless of case.
    QTest::keyClicks(panel.filterField(), "PW");
    panel.syncNow();
    EXPECT_EQ(SnippetsPanelFixture::rowNames(panel), (std::vector<std::string>{"a"}));
}

TEST(SnippetsPanel, UpdatesKeepTheCaretsTheScrollAndTheRowWidgets) {
    std::vector<Snippet> snippets;
    // Adding 10 gives every name two digits, "snippet-10" to "snippet-39". Text order then equals
    // stored order, so row 3 shows `snippets[3]` further down.
    for (int index = 0; index < 30; ++index)
        snippets.push_back(
            makeSnippet("snippet-" + std::to_string(index + 10), "echo " + std::to_string(index)));
    SnippetsPanelFixture fixture(snippets);
    fixture.setRecording(true);
    AppModel& model = *fixture.window.model;
    SnippetsPanelView panel(*fixture.state, model);
    panel.resize(360, 320);
    panel.show();
    QTest::keyClicks(panel.historySection()->searchField(), "echo");
    // Every name contains "snip", so the filter is in use while all thirty rows stay and the list
    // remains long enough to scroll.
    QTest::keyClicks(panel.filterField(), "snip");
    // A caret in the middle of the text shows up a refresh that sets the text again, since that
    // would move it to the end.
    panel.filterField()->setCursorPosition(1);
    panel.syncNow();
    QScrollBar* scroll = panel.listView()->verticalScrollBar();
    // A scroll bar clamps its value to the maximum, so with a shorter list the position 100 could
    // not be set or checked.
    ASSERT_GT(scroll->maximum(), 100);
    scroll->setValue(100);
    const std::vector<SnippetRow*> before = panel.rows();

    // Only the command changes, so the order and the filter's matches stay the same and each row
    // can keep its widget.
    snippets[3].templateText = "echo changed";
    model.state().setSnippets(snippets);
    panel.syncNow();

    // A field has focus only in the active window, so focus is required just when the panel's
    // window is active.
    EXPECT_TRUE(panel.filterField()->hasFocus() || !panel.isActiveWindow());
    EXPECT_EQ(panel.filterField()->cursorPosition(), 1);
    EXPECT_EQ(panel.historySection()->searchField()->text(), "echo");
    EXPECT_EQ(scroll->value(), 100);
    // Compares pointers: the same row widgets must have been updated in place, not replaced by
    // equal ones.
    EXPECT_EQ(panel.rows(), before);
    EXPECT_EQ(panel.rows()[3]->commandLabel()->fullText(), "echo changed");
}

TEST(SnippetsPanel, StarMovesASnippetToTheTopAndSaves) {
    SnippetsPanelFixture fixture({makeSnippet("a", "ls"), makeSnippet("b", "pwd")});
    SnippetsPanelView panel(*fixture.state, *fixture.window.model);
    panel.show();
    click(*panel.rows()[1]->favoriteButton());
    panel.syncNow();
    EXPECT_EQ(SnippetsPanelFixture::rowNames(panel), (std::vector<std::string>{"b", "a"}));
    const auto stored = fixture.storedSnippets();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(namesOf(stored), (std::vector<std::string>{"a", "b"})); // stored order unchanged
    EXPECT_TRUE((*stored)[1].isFavorite);
}

TEST(SnippetsPanel, UseOpensTheSnippetSheetWithTheFocusedPaneOrNone) {
    SnippetsPanelFixture fixture({makeSnippet("a", "ls {{path}}")});
    WindowState& state = *fixture.state;
    SnippetsPanelView panel(state, *fixture.window.model);
    panel.show();
    const Uuid id = panel.rows().front()->snippet().id;
    // Gives the run of the open snippet sheet, or nothing when no sheet or one of another kind is
    // open.
    const auto run = [&] {
        const auto* sheet = state.sheet() ? std::get_if<SheetKind::Snippet>(&state.sheet()->value) : nullptr;
        return sheet ? std::optional(sheet->run) : std::nullopt;
    };

    click(*panel.rows().front()->useButton());
    ASSERT_TRUE(run().has_value());
    EXPECT_EQ(run()->snippetID, id);
    EXPECT_EQ(run()->pane, fixture.pane);

    // Closes the first sheet, so the run read below can only come from the second click.
    fixture.window.model->dismissSheet(state);
    state.updateTab(0, [](TabModel& tab) { tab.focusedPane = std::nullopt; });
    click(*panel.rows().front()->useButton());
    ASSERT_TRUE(run().has_value());
    EXPECT_EQ(run()->pane, std::nullopt);
}

TEST(SnippetEditor, SaveDeleteAndCancelReachTheSnippetsFile) {
    const Snippet kept = makeSnippet("kept", "uptime");
    // Stored ahead of "kept", so that the move to the end on saving can be seen.
    Snippet edited = makeSnippet("edited", "df -h", true);
    edited.note = "disk";
    SnippetsPanelFixture fixture({edited, kept});
    AppModel& model = *fixture.window.model;
    SnippetsPanelView panel(*fixture.state, model);
    panel.resize(360, 600);
    panel.show();

    struct Case {
        std::string name;
        std::function<void(SnippetEditor&)> answer;
        std::vector<std::string> stored; // none: the file is not written
        bool editedFavourite = true;
    };
    const auto type = [](QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    };
    // The cases share one fixture and build on each other. Cancelling leaves the order "edited",
    // "kept"; the first save turns it round; the last case removes the snippet, so it cannot come
    // earlier.
    const std::vector<Case> cases{
        {"cancel after typing",
         [&](SnippetEditor& editor) {
             type(editor.nameField(), " renamed");
             QTest::keyClick(editor.nameField(), Qt::Key_Escape);
         },
         {}},
        {"save unchanged goes last",
         [](SnippetEditor& editor) { editor.saveButton()->click(); },
         {"kept", "edited"}},
        {"save from the command field with Return",
         [&](SnippetEditor& editor) {
             type(editor.commandField(), " /tmp");
             // Return has to save here and not break the line, which the search for a newline in
             // the saved command checks below.
             QTest::keyClick(editor.commandField(), Qt::Key_Return);
         },
         {"kept", "edited"}},
        {"an emptied command removes it",
         [&](SnippetEditor& editor) {
             // With the command empty the snippet is incomplete, so saving drops the stored copy
             // and adds nothing back, even though the note was edited.
             editor.commandField()->clear();
             type(editor.noteField(), "!");
             QTest::keyClick(editor.noteField(), Qt::Key_Return);
         },
         {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the list, so `found` stays valid while the editor's answer replaces the
        // model's list.
        const auto before = model.state().snippets();
        const auto found =
            std::find_if(before.begin(), before.end(), [&](const Snippet& s) { return s.id == edited.id; });
        ASSERT_NE(found, before.end());
        panel.edit(*found);
        SnippetEditor* editor = panel.editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->edited(), *found);
        c.answer(*editor);
        // Lets work that the answer left in the event queue run before the editor and the lists
        // are checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.editor(), nullptr);
        // An empty list marks the cancel case, where the model must equal the copy taken before,
        // order included.
        if (c.stored.empty()) {
            EXPECT_EQ(model.state().snippets(), before);
            continue;
        }
        EXPECT_EQ(namesOf(fixture.storedSnippets()), c.stored);
        EXPECT_EQ(namesOf(model.state().snippets()), c.stored);
        // The answers that keep the snippet do not touch its star or note, so both must come
        // through the save. It is last in the list because saving appends it.
        if (c.stored.back() == "edited") {
            EXPECT_TRUE(model.state().snippets().back().isFavorite);
            EXPECT_EQ(model.state().snippets().back().note, "disk");
            EXPECT_EQ(model.state().snippets().back().templateText.find('\n'), std::string::npos);
        }
    }
    EXPECT_EQ(model.state().snippets().back().id, kept.id);
}

TEST(SnippetEditor, NewSnippetsAreAddedOnlyWhenCompleteAndDeleteStillWrites) {
    SnippetsPanelFixture fixture({makeSnippet("kept", "uptime")});
    AppModel& model = *fixture.window.model;
    SnippetsPanelView panel(*fixture.state, model);
    panel.show();

    panel.newButton()->click();
    ASSERT_NE(panel.editor(), nullptr);
    EXPECT_EQ(panel.editor()->edited().name, "");
    EXPECT_TRUE(panel.editor()->nameField()->hasFocus() || !panel.isActiveWindow());
    // Deletes a snippet that was never stored: its id matches nothing, so the list keeps its one
    // entry.
    panel.editor()->deleteButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.editor(), nullptr);
    EXPECT_EQ(namesOf(fixture.storedSnippets()), (std::vector<std::string>{"kept"})); // written all the same

    panel.newButton()->click();
    QTest::keyClicks(panel.editor()->nameField(), "tail");
    QTest::keyClick(panel.editor()->nameField(), Qt::Key_Return); // no command yet: nothing added
    QCoreApplication::processEvents();
    EXPECT_EQ(namesOf(model.state().snippets()), (std::vector<std::string>{"kept"}));

    // The same name as before, now with a command, so this time the snippet is complete and is
    // added at the end.
    panel.newButton()->click();
    QTest::keyClicks(panel.editor()->nameField(), "tail");
    QTest::keyClicks(panel.editor()->commandField(), "tail -n {{lines:200}} -f {{file}}");
    panel.editor()->saveButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(namesOf(fixture.storedSnippets()), (std::vector<std::string>{"kept", "tail"}));
    EXPECT_FALSE(model.state().snippets().back().isFavorite);
}

TEST(SnippetEditor, WindowChordsWaitWhileItShows) {
    SnippetsPanelFixture fixture;
    SnippetsPanelView panel(*fixture.state, *fixture.window.model);
    // Declared after the panel, which is its parent, so it is destroyed first and leaves the
    // parent's list of children. In the other order the panel would delete an object on the stack.
    QAction chord(&panel);
    chord.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+T")));
    int runs = 0;
    QObject::connect(&chord, &QAction::triggered, [&] { ++runs; });
    panel.addAction(&chord);
    panel.show();
    // A window shortcut fires only in the active window, so the test waits for activation before
    // it presses anything.
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(testing::waitUntil([&] { return panel.isActiveWindow(); }));
    // Through the window, as the platform delivers keys, so the window's shortcuts see them first.
    const auto press = [&](QWidget* field) {
        field->setFocus();
        QTest::keyClick(panel.windowHandle(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    };
    // Shows that the chord arrives at all. Without this first run, the unchanged count below would
    // prove nothing.
    press(panel.filterField());
    ASSERT_EQ(runs, 1); // the chord works without the editor

    panel.newButton()->click();
    // Tried from a single-line field and from the multi-line one, as each handles key presses in
    // its own way.
    press(panel.editor()->nameField());
    press(panel.editor()->commandField());
    EXPECT_EQ(runs, 1);
    EXPECT_NE(panel.editor(), nullptr);
}

TEST(SnippetEditor, TheCommandFieldGrowsFromTwoToSixLines) {
    SnippetsPanelFixture fixture;
    SnippetsPanelView panel(*fixture.state, *fixture.window.model);
    panel.resize(600, 700);
    panel.show();
    panel.newButton()->click();
    GrowingTextEdit& field = *panel.editor()->commandField();
    const int twoLines = field.height();
    // The text has no line breaks, so the field can grow only through wrapping, which depends on
    // the width set above.
    field.setPlainText(QString("word ").repeated(40));
    const int grown = field.height();
    field.setPlainText(QString("word ").repeated(400));
    const int capped = field.height();
    // Twice the text of the step before must give the same height, which shows that the limit was
    // already reached.
    field.setPlainText(QString("word ").repeated(800));
    EXPECT_GT(grown, twoLines);
    EXPECT_GT(capped, grown);
    EXPECT_EQ(field.height(), capped);
    // Six lines less two leaves four line spacings. Taking the difference cancels the frame and
    // margins, which are part of both heights.
    EXPECT_EQ(capped - twoLines, 4 * field.fontMetrics().lineSpacing());
    // The panel is 600 wide, yet the editor keeps to the card's fixed width less the padding on
    // both sides.
    EXPECT_EQ(panel.editor()->width(), SnippetEditor::cardWidth - 2 * CardOverlay::padding);
}

} // namespace
} // namespace ravlen
