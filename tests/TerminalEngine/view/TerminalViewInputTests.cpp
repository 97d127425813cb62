/*
 * Sends made-up Qt events to a terminal view and checks what comes of them: bytes and their kind
 * at a recording receiver, or local effects such as the selection, the scroll offset and the
 * clipboard. Escape sequences fed to the engine stand for a program that switches modes, since the
 * same key, click or wheel notch can belong to the view or to the program depending on them. The
 * fixture gives each test a fresh, focused view of 20 columns by 8 rows, and many expected numbers
 * rest on that size. Within a test, modes and recorded bytes carry over until they are reset.
 */
#include "ViewTestSupport.h"

#include "common/CaseTable.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace ravlen {
namespace {

using testing::escaped;
using testing::feed;
using testing::RecordingReceiver;

// What the application's subclass does with the hooks, recorded.
class HookedView : public TerminalView {
public:
    // Filled before the base class pastes, so a request counts even when the clipboard has nothing
    // to send.
    std::vector<QClipboard::Mode> pastes;
    std::vector<QList<QUrl>> fileDrops;
    std::vector<std::pair<QString, QPointF>> textDrops;
    // The one chord the view must leave to the application. Tests may change it.
    QKeyCombination reserved{Qt::ControlModifier, Qt::Key_T};

    void paste(QClipboard::Mode mode = QClipboard::Clipboard) override {
        pastes.push_back(mode);
        TerminalView::paste(mode);
    }

protected:
    // Compares key and modifiers together, so Ctrl+Shift+T does not match a reserved Ctrl+T.
    bool isReservedChord(const QKeyEvent& event) const override { return event.keyCombination() == reserved; }
    void filesDropped(const QList<QUrl>& files) override { fileDrops.push_back(files); }
    void textDropped(const QString& text, QPointF point) override { textDrops.emplace_back(text, point); }
};

class TerminalViewInput : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        view = std::make_unique<HookedView>();
        view->setReportReceiver(&receiver);
        // 20 columns by 8 rows: text wraps after column 19, and a page is 8 lines.
        view->resize(view->sizeForGrid(20, 8));
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        // Focus may arrive later than the request, and key and focus tests need it in place.
        ASSERT_TRUE(testing::waitUntil([&] { return view->hasFocus(); }));
        view->flushOutput();
        // Drops whatever was sent while the view was being shown and focused, so tests start from
        // an empty record.
        receiver.sent.clear();
    }

    // Rows and columns count from 0 here, while mouse reports count from 1.
    QPoint centreOf(int row, int column) const { return view->cellRect(row, column).center(); }

    // An angle of 120 is one notch, positive for up. The pixel delta stays empty, so the view has
    // just the angle to go by.
    void wheel(int row, int column, int angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF position = centreOf(row, column);
        QWheelEvent event(position, view->mapToGlobal(position), QPoint(), QPoint(0, angle), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &event);
    }

    RecordingReceiver receiver;
    std::unique_ptr<HookedView> view;
};

TEST_F(TerminalViewInput, TypedKeysReachTheProgramAsTypedBytes) {
    struct Case {
        // Fed before the key and left in force for later rows: the application cursor mode set for
        // Up is taken back by the row after it.
        std::string setup;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Whether Alt puts an escape before the key: Alt+B gives ESC b with it and a plain b
        // without.
        bool meta;
        std::string expected;
    };
    // The row that sets newline mode stands last because nothing undoes it. The expected ESC b is
    // written as two literals, since b is a hex digit and would join the escape before it.
    const std::vector<Case> cases = {
        {"", Qt::Key_A, Qt::NoModifier, false, "a"},
        {"", Qt::Key_C, Qt::ControlModifier, false, "\x03"},
        {"", Qt::Key_Backspace, Qt::NoModifier, false, "\x7f"},
        {"", Qt::Key_Return, Qt::NoModifier, false, "\r"},
        {"", Qt::Key_Tab, Qt::NoModifier, false, "\t"},
        {"", Qt::Key_Up, Qt::NoModifier, false, "\x1b[A"},
        {"\x1b[?1h", Qt::Key_Up, Qt::NoModifier, false, "\x1bOA"},
        {"\x1b[?1l", Qt::Key_Right, Qt::ControlModifier, false, "\x1b[1;5C"},
        {"", Qt::Key_F5, Qt::NoModifier, false, "\x1b[15~"},
        {"", Qt::Key_B, Qt::AltModifier, true,
         "\x1b"
         "b"},
        {"", Qt::Key_B, Qt::AltModifier, false, "b"},
        {"\x1b=", Qt::Key_5, Qt::KeypadModifier, false, "\x1bOu"},
        {"\x1b>", Qt::Key_5, Qt::KeypadModifier, false, "5"},
        {"\x1b[20h", Qt::Key_Return, Qt::NoModifier, false, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("setup '" + escaped(c.setup) + "' expecting '" + escaped(c.expected) + "'");
        feed(*view, c.setup);
        view->setAltSendsEscape(c.meta);
        receiver.sent.clear();
        QTest::keyClick(view.get(), c.key, c.modifiers);
        EXPECT_EQ(escaped(receiver.allBytes()), escaped(c.expected));
        // One key makes one send, even where Return stands for two bytes in newline mode.
        ASSERT_EQ(receiver.sent.size(), 1u);
        EXPECT_EQ(receiver.sent[0].kind, vt::SendKind::typed);
    }
}

TEST_F(TerminalViewInput, BoundChordsAreLeftToTheApplicationAndOthersReachTheProgram) {
    // Both shortcuts raise the same counter, so it staying at 1 after Ctrl+W shows that the second
    // did not fire.
    int triggered = 0;
    QShortcut bound(QKeySequence(Qt::CTRL | Qt::Key_T), view.get());
    QShortcut unbound(QKeySequence(Qt::CTRL | Qt::Key_W), view.get());
    QObject::connect(&bound, &QShortcut::activated, [&] { ++triggered; });
    QObject::connect(&unbound, &QShortcut::activated, [&] { ++triggered; });

    QTest::keyClick(view.get(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(receiver.allBytes(), "");

    // Ctrl+W is not reserved by the hook: the shell's word erase wins over the window's shortcut.
    QTest::keyClick(view.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
    // Ctrl keeps the low five bits of the letter: W is 0x57, which gives 0x17.
    EXPECT_EQ(receiver.allBytes(), "\x17");
}

TEST_F(TerminalViewInput, InputMethodCommitsAreTypedText) {
    // Text still being composed is not input yet; the program gets it with the commit.
    QInputMethodEvent composing(QStringLiteral("nihon"), {});
    QApplication::sendEvent(view.get(), &composing);
    EXPECT_EQ(receiver.allBytes(), "");

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日本"));
    QApplication::sendEvent(view.get(), &commit);
    EXPECT_EQ(receiver.bytesOfKind(vt::SendKind::typed), "日本");
}

TEST_F(TerminalViewInput, PasteIsBracketedWhenAskedElseLineFeedsBecomeReturns) {
    // Holds a lone line feed and a CR LF pair: each must turn into a single return, not two for
    // the pair.
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree"), QClipboard::Clipboard);

    view->paste();
    EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::pasted)), escaped("one\rtwo\rthree"));

    receiver.sent.clear();
    feed(*view, "\x1b[?2004h");
    EXPECT_TRUE(view->bracketedPasteMode());
    view->paste();
    // The line ends are converted between the markers as well, and the markers go out in the same
    // kind of send as the text.
    EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::pasted)),
              escaped("\x1b[200~one\rtwo\rthree\x1b[201~"));

    // Ctrl+Shift+V pastes through the overridable paste, like the menu does.
    receiver.sent.clear();
    // The direct calls above were recorded too, so the list is emptied before the key is tried.
    view->pastes.clear();
    QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->pastes, std::vector<QClipboard::Mode>{QClipboard::Clipboard});
    EXPECT_EQ(receiver.sent.size(), 1u);

    // An empty clipboard sends nothing.
    receiver.sent.clear();
    // Bracketed mode is still on here, so an empty paste must not send bare markers either.
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    view->paste();
    EXPECT_TRUE(receiver.sent.empty());
}

TEST_F(TerminalViewInput, MiddleClickPastesThePrimarySelectionThroughTheSamePastePath) {
    QTest::mouseClick(view.get(), Qt::MiddleButton, Qt::NoModifier, centreOf(1, 1));
    // The request is checked whatever the clipboard holds; the bytes are checked below where the
    // platform has a primary selection.
    EXPECT_EQ(view->pastes, std::vector<QClipboard::Mode>{QClipboard::Selection});
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(QStringLiteral("primary"), QClipboard::Selection);
        receiver.sent.clear();
        QTest::mouseClick(view.get(), Qt::MiddleButton, Qt::NoModifier, centreOf(1, 1));
        EXPECT_EQ(receiver.bytesOfKind(vt::SendKind::pasted), "primary");
    }
}

TEST_F(TerminalViewInput, ShiftInsertPastesThePrimarySelectionAsAMiddleClickDoes) {
    // The first sequence leaves the alternate screen and the second enters it, so the chord is
    // tried on both.
    for (const char* screen : {"\x1b[?1049l", "\x1b[?1049h"}) {
        SCOPED_TRACE(escaped(screen));
        feed(*view, screen);
        view->pastes.clear();
        QTest::keyClick(view.get(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(view->pastes, std::vector<QClipboard::Mode>{QClipboard::Selection});
        EXPECT_EQ(receiver.bytesOfKind(vt::SendKind::typed), "") << "no Insert key for the program";
    }
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(QStringLiteral("primary"), QClipboard::Selection);
        receiver.sent.clear();
        QTest::keyClick(view.get(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(receiver.bytesOfKind(vt::SendKind::pasted), "primary");
    }
    // Insert alone, or with Ctrl, is still the program's.
    receiver.sent.clear();
    QTest::keyClick(view.get(), Qt::Key_Insert);
    QTest::keyClick(view.get(), Qt::Key_Insert, Qt::ControlModifier);
    // Ctrl adds the modifier parameter 5, which is 1 plus 4 for Ctrl.
    EXPECT_EQ(escaped(receiver.allBytes()), escaped("\x1b[2~\x1b[2;5~"));
}

TEST_F(TerminalViewInput, ShiftPageKeysMoveThroughTheScrollbackOnlyOnTheMainScreen) {
    std::string lines;
    // 40 lines and the empty one after them fill 41 rows; with 8 on the screen, 33 go to the
    // history.
    for (int line = 0; line < 40; ++line)
        lines += "line " + std::to_string(line) + "\r\n";
    feed(*view, lines);
    const int history = view->terminal()->lock().historySize();
    // More than two pages must be there, or the second page up would stop at the top before
    // reaching 16.
    ASSERT_GT(history, 2 * view->rows());
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int offset; // lines scrolled back afterwards
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    // Each row starts at the offset the one before it left: 0, 8, 16, back to 8, then the top. A
    // page down from the top ends at history less 8, and the keypad variants act alike.
    const std::vector<Case> cases = {
        {Qt::Key_PageUp, shift, 8}, // a page: the view's rows
        {Qt::Key_PageUp, shift | Qt::KeypadModifier, 16},
        {Qt::Key_PageDown, shift, 8},
        {Qt::Key_Home, shift, history},
        {Qt::Key_PageUp, shift, history}, // no further than the top
        {Qt::Key_End, shift, 0},
        {Qt::Key_PageDown, shift, 0},
        {Qt::Key_Home, shift, history},
        {Qt::Key_PageDown, shift | Qt::KeypadModifier, history - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(c.modifiers, c.key)).toString().toStdString());
        QTest::keyClick(view.get(), c.key, c.modifiers);
        EXPECT_EQ(view->terminal()->lock().displayOffset(), c.offset);
    }
    EXPECT_EQ(escaped(receiver.allBytes()), "") << "nothing reaches the program";
    // Any other key the program gets brings the view back to the output.
    QTest::keyClick(view.get(), Qt::Key_A);
    EXPECT_EQ(view->terminal()->lock().displayOffset(), 0);

    // On the alternate screen they are the full-screen program's keys, as xterm encodes them.
    feed(*view, "\x1b[?1049h");
    receiver.sent.clear();
    for (const Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End})
        QTest::keyClick(view.get(), key, shift);
    // The 2 in each sequence is the modifier parameter for Shift, 1 plus 1.
    EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::typed)),
              escaped("\x1b[5;2~\x1b[6;2~\x1b[1;2H\x1b[1;2F"));
    feed(*view, "\x1b[?1049l");
    EXPECT_EQ(view->terminal()->lock().displayOffset(), 0);
}

TEST_F(TerminalViewInput, AChordBoundToAnActionWinsOverTheViewsOwnKeys) {
    // Makes some history, so Shift+PageUp would have somewhere to scroll if the view took it.
    feed(*view, std::string(30, '\n'));
    int triggered = 0;
    // Reserving the chord makes the view leave it to the shortcut; both use the same combination.
    view->reserved = QKeyCombination(Qt::ShiftModifier, Qt::Key_PageUp);
    QShortcut bound(QKeySequence(view->reserved), view.get());
    QObject::connect(&bound, &QShortcut::activated, [&] { ++triggered; });
    QTest::keyClick(view.get(), Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(view->terminal()->lock().displayOffset(), 0);
    EXPECT_EQ(receiver.allBytes(), "");
}

TEST_F(TerminalViewInput, DraggingSelectsAcrossWrappedLinesAsOneLine) {
    // 30 characters wrap after 20, so the first line covers rows 0 and 1 and "second" stands on
    // row 2.
    feed(*view, "abcdefghijklmnopqrstuvwxyz0123\r\nsecond");
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 0));
    QTest::mouseMove(view.get(), centreOf(1, 19));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(1, 19));
    // No line feed appears where the text merely wrapped, and the blank cells up to column 19 add
    // nothing.
    EXPECT_EQ(view->selectedText().value_or("(none)"), "abcdefghijklmnopqrstuvwxyz0123");

    // Shift+click extends the selection to the next line.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, centreOf(2, 19));
    // Here the two lines are parted by a real line end, so the copy has one line feed.
    EXPECT_EQ(view->selectedText().value_or("(none)"), "abcdefghijklmnopqrstuvwxyz0123\nsecond");

    // Copy puts it on the clipboard.
    view->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123\nsecond"));
}

TEST_F(TerminalViewInput, SelectionCountsWideCharactersAsTwoCells) {
    // The literal is split because c and d are hex digits and would join the escape before them.
    feed(*view, "ab\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"
                "cd"); // ab日本語cd: 日 at columns 2-3, 本 4-5, 語 6-7
    // Starts on the left cell of the second wide character, so the first one, which ends at column
    // 3, must stay out.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 4));
    QTest::mouseMove(view.get(), centreOf(0, 8));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 8));
    const std::string selected = view->selectedText().value_or("(none)");
    EXPECT_EQ(selected.rfind("\xe6\x9c\xac\xe8\xaa\x9e", 0), 0u) << selected; // starts with 本語
    EXPECT_EQ(selected.find("\xe6\x97\xa5"), std::string::npos) << selected;  // 日 left out
}

TEST_F(TerminalViewInput, DoubleClickSelectsAWordAndTripleClickTheLogicalLine) {
    // 30 characters, so the line wraps onto a second row. Column 7 lies in "beta", which takes
    // columns 6 to 9.
    feed(*view, "alpha beta gamma delta epsilon");
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 7));
    EXPECT_EQ(view->selectedText().value_or("(none)"), "beta");
    // Following the double click on the same cell, this press counts as the third click and
    // selects both rows of the wrapped line.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 7));
    EXPECT_EQ(view->selectedText().value_or("(none)"), "alpha beta gamma delta epsilon");
}

TEST_F(TerminalViewInput, AClickSelectsAndDrawsNothingWhileADragSelects) {
    feed(*view, "abcdefgh\x1b[?25l"); // no cursor, which could blink between two grabs
    // The picture that each case without a selection must match exactly.
    const QImage unselected = testing::grab(*view);
    const QPoint atC = centreOf(0, 2);
    // A second point in the same cell, so the mouse really moves but never leaves the cell.
    const QPoint withinC = view->cellRect(0, 2).topLeft() + QPoint(1, 1);
    struct Case {
        const char* name;
        std::function<void()> gesture;
        // No value means no selection at all, which is not the same as a selected empty text.
        std::optional<std::string> selected;
    };
    const std::vector<Case> cases = {
        {"a click", [&] { QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, atC); },
         std::nullopt},
        {"a press and release that stay in one cell",
         [&] {
             QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, atC);
             QTest::mouseMove(view.get(), withinC);
             QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, withinC);
         },
         std::nullopt},
        {"a click after a selection clears it",
         [&] {
             // Gives the click something to clear.
             view->selectAll();
             QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, atC);
         },
         std::nullopt},
        {"a drag into the next cell selects both",
         [&] {
             QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, atC);
             QTest::mouseMove(view.get(), centreOf(0, 3));
             QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 3));
         },
         "cd"},
        {"a drag that comes back keeps the cell it started in",
         [&] {
             QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, atC);
             // Goes out as far as column 5 and back. Once a drag has selected, returning to the
             // start leaves "c" selected rather than nothing.
             QTest::mouseMove(view.get(), centreOf(0, 5));
             QTest::mouseMove(view.get(), atC);
             QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, atC);
         },
         "c"},
        {"Shift+click extends from a click",
         [&] {
             // This click selects nothing by itself but marks where the extension starts: columns
             // 1 to 4 give "bcde".
             QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 1));
             QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, centreOf(0, 4));
         },
         "bcde"},
        {"a double click selects a word", [&] { QTest::mouseDClick(view.get(), Qt::LeftButton, {}, atC); },
         "abcdefgh"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        // The cases share one view, so the selection of the one before is removed first.
        view->clearSelection();
        c.gesture();
        EXPECT_EQ(view->selectedText(), c.selected);
        const QImage image = testing::grab(*view);
        if (c.selected) {
            EXPECT_TRUE(image != unselected) << "the selection is not drawn";
        } else {
            EXPECT_TRUE(image == unselected) << "something is drawn as selected";
            // The engine must hold no selection either, not just draw none.
            EXPECT_FALSE(view->terminal()->lock().hasSelection());
        }
    });
}

TEST_F(TerminalViewInput, DraggingPastTheTopScrollsBackAndKeepsSelecting) {
    std::string lines;
    for (int line = 0; line < 40; ++line)
        lines += "line " + std::to_string(line) + "\r\n";
    feed(*view, lines);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(3, 2));
    // One move to a point above the view and no more events: the scrolling after it has to come
    // from the view itself while the button stays down.
    QTest::mouseMove(view.get(), QPoint(centreOf(0, 2).x(), -40));
    ASSERT_TRUE(testing::waitUntil([&] { return view->terminal()->lock().displayOffset() >= 5; }, 3000));
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(centreOf(0, 2).x(), -40));
    const std::string selected = view->selectedText().value_or("");
    // The press was 3 rows below the top, and 5 more lines have scrolled in, which makes 8 line
    // breaks up to the top row; 7 leaves one to spare.
    EXPECT_GE(std::count(selected.begin(), selected.end(), '\n'), 7) << selected;
}

TEST_F(TerminalViewInput, WheelScrollsTheScrollbackOrIsReportedWhenTheProgramAsks) {
    std::string lines;
    for (int line = 0; line < 40; ++line)
        lines += "line " + std::to_string(line) + "\r\n";
    feed(*view, lines);
    wheel(2, 3, 120);
    // One notch scrolls three lines.
    EXPECT_EQ(view->terminal()->lock().displayOffset(), 3);
    // Two notches down would be six lines; the view stops at the bottom after three.
    wheel(2, 3, -240);
    EXPECT_EQ(view->terminal()->lock().displayOffset(), 0);
    EXPECT_EQ(receiver.allBytes(), "");

    // Alternate screen with SGR mouse reporting: the wheel goes to the program.
    feed(*view, "\x1b[?1049h\x1b[?1000h\x1b[?1006h");
    // Reported as button 64 for up and 65 for down. Row 2, column 3 becomes "4;3": column first,
    // counted from 1.
    wheel(2, 3, 120);
    wheel(2, 3, -120);
    EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::mouseReport)),
              escaped("\x1b[<64;4;3M\x1b[<65;4;3M"));

    // Shift keeps the wheel local.
    receiver.sent.clear();
    wheel(2, 3, 120, Qt::ShiftModifier);
    EXPECT_EQ(receiver.allBytes(), "");

    // With mouse reporting turned off in the settings nothing is reported and the screen stays put (the
    // wheel sends cursor keys instead, as on any alternate screen: below).
    view->setMouseReportingAllowed(false);
    wheel(2, 3, 120);
    EXPECT_EQ(receiver.bytesOfKind(vt::SendKind::mouseReport), "");
    EXPECT_EQ(view->terminal()->lock().displayOffset(), 0);
}

TEST_F(TerminalViewInput, WheelOnTheAlternateScreenSendsCursorKeysUnlessTheProgramTakesTheMouse) {
    std::string lines;
    for (int line = 0; line < 40; ++line)
        lines += "line " + std::to_string(line) + "\r\n";
    feed(*view, lines);
    // Written as two literals because c is a hex digit and would join the escape.
    const std::string fullReset = "\x1b"
                                  "c"; // RIS
    // Three keys for one notch, the same three lines a notch scrolls on the main screen.
    const std::string up = "\x1b[A\x1b[A\x1b[A";
    const std::string down = "\x1b[B\x1b[B\x1b[B";
    struct Case {
        const char* name;
        std::string setup; // after a full reset
        // Each entry is an event of its own: {40, 40, 40} checks that parts of a notch add up to
        // 120, {240} that one event can hold two notches.
        std::vector<int> angles;
        std::string typed;
        std::string mouse = {};
        // The expected scroll offset; above 0 just where the main screen takes the wheel for its
        // history.
        int scrolledBack = 0;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        bool reportingAllowed = true;
    };
    const std::vector<Case> cases = {
        {"a notch up: as many cursor-up keys as lines the scrollback would scroll", "\x1b[?1049h", {120}, up},
        {"a notch down", "\x1b[?1049h", {-120}, down},
        {"two notches at once", "\x1b[?1049h", {240}, up + up},
        {"partial notches add up", "\x1b[?1049h", {40, 40, 40}, up},
        {"application cursor keys", "\x1b[?1049h\x1b[?1h", {-120}, "\x1bOB\x1bOB\x1bOB"},
        {"a program that resets alternate scroll gets nothing", "\x1b[?1049h\x1b[?1007l", {120}, ""},
        {"and sets it again", "\x1b[?1049h\x1b[?1007l\x1b[?1007h", {120}, up},
        {"mouse reporting wins",
         "\x1b[?1049h\x1b[?1000h\x1b[?1006h",
         {120, -120},
         "",
         "\x1b[<64;4;3M\x1b[<65;4;3M"},
        {"mouse reporting the settings turn off does not",
         "\x1b[?1049h\x1b[?1000h",
         {120},
         up,
         "",
         0,
         Qt::NoModifier,
         false},
        {"Shift keeps the wheel local", "\x1b[?1049h", {120}, "", "", 0, Qt::ShiftModifier},
        {"the main screen scrolls its scrollback", "", {120}, "", "", 3},
        {"and reports the wheel when asked", "\x1b[?1000h\x1b[?1006h", {-120}, "", "\x1b[<65;4;3M"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        // The reset undoes the modes of the case before, such as alternate scroll turned off. The
        // lines fed at the start have to outlast it, as the main-screen case scrolls back into
        // them.
        feed(*view, fullReset + c.setup);
        view->scrollToBottom();
        // The reset does not cover this setting, which belongs to the view, so each case sets it
        // again.
        view->setMouseReportingAllowed(c.reportingAllowed);
        receiver.sent.clear();
        for (const int angle : c.angles)
            wheel(2, 3, angle, c.modifiers);
        EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::typed)), escaped(c.typed));
        EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::mouseReport)), escaped(c.mouse));
        // No case expects both keys and reports, so joining the two also proves that no other kind
        // of bytes was sent.
        EXPECT_EQ(escaped(receiver.allBytes()), escaped(c.typed + c.mouse));
        EXPECT_EQ(view->terminal()->lock().displayOffset(), c.scrolledBack);
    });
}

TEST_F(TerminalViewInput, ClicksAreReportedWhenTheProgramTakesTheMouseUnlessShiftIsHeld) {
    feed(*view, "text\x1b[?1000h\x1b[?1006h");
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(1, 2));
    // Press ends in M and release in m. Button 0 is the left one, and row 1, column 2 becomes
    // "3;2".
    EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::mouseReport)), escaped("\x1b[<0;3;2M\x1b[<0;3;2m"));
    receiver.sent.clear();
    // The program still has the mouse here, yet with Shift the double click selects a word in the
    // view.
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::ShiftModifier, centreOf(0, 1));
    EXPECT_EQ(receiver.allBytes(), "");
    EXPECT_EQ(view->selectedText().value_or("(none)"), "text");
}

TEST_F(TerminalViewInput, CtrlClickOnALinkAsksToOpenIt) {
    feed(*view, "go https://example.com/a now");
    // Columns 3 to 23 wrap onto the next row; click inside the first part.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centreOf(0, 8));
    EXPECT_TRUE(receiver.openedLinks.empty());
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, centreOf(0, 8));
    // The link comes back whole, with the part on the second row joined on.
    EXPECT_EQ(receiver.openedLinks, std::vector<std::string>{"https://example.com/a"});
    receiver.openedLinks.clear();
    // Column 0 is in "go", outside the link, so the same chord opens nothing.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::ControlModifier, centreOf(0, 0));
    EXPECT_TRUE(receiver.openedLinks.empty());
}

TEST_F(TerminalViewInput, FocusChangesAreReportedOnlyWhenTheProgramAsks) {
    // Loses and regains the focus once before the mode is on, to show that the changes alone send
    // nothing.
    view->clearFocus();
    view->setFocus();
    EXPECT_EQ(receiver.allBytes(), "");
    feed(*view, "\x1b[?1004h");
    view->clearFocus();
    view->setFocus();
    EXPECT_EQ(escaped(receiver.bytesOfKind(vt::SendKind::focusReport)), escaped("\x1b[O\x1b[I"));
}

TEST_F(TerminalViewInput, SelectAllAndTheContextMenu) {
    feed(*view, "first\r\nsecond");
    view->selectAll();
    // Checks the start alone, as the selection may go on over the empty rows below.
    EXPECT_EQ(view->selectedText().value_or("(none)").rfind("first\nsecond", 0), 0u);
    if (QGuiApplication::clipboard()->supportsSelection())
        EXPECT_TRUE(QGuiApplication::clipboard()->text(QClipboard::Selection).startsWith("first\nsecond"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, centreOf(1, 1));
    QApplication::sendEvent(view.get(), &menuEvent);
    // The event returns with the menu still open, and the menu is found because it is a child of
    // the view.
    auto* menu = view->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            titles << action->text();
    }
    EXPECT_EQ(titles, (QStringList{"Copy", "Paste", "Select All"}));
    menu->close();
}

// Drops
// ----------------------------------------------------------------------------------------------------------

bool drop(TerminalView& view, QMimeData& mime, QPointF position) {
    // A drop begins with the drag entering, as on a real desktop. When the view refuses that, no
    // drop is sent and the result is false.
    QDragEnterEvent enter(position.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropEvent(position, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropEvent);
    return dropEvent.isAccepted();
}

TEST_F(TerminalViewInput, DroppedFilesWinOverTextAndComeTogether) {
    QMimeData mime;
    // Two local files and a web address: the address must be left out, and the files must arrive
    // in one call, in their order.
    mime.setUrls({QUrl::fromLocalFile("/tmp/one file"), QUrl::fromLocalFile("/tmp/two"),
                  QUrl("https://example.com/not-a-file")});
    mime.setText(QStringLiteral("ignored"));
    EXPECT_TRUE(drop(*view, mime, QPointF(5, 5)));
    ASSERT_EQ(view->fileDrops.size(), 1u);
    EXPECT_EQ(view->fileDrops[0],
              (QList<QUrl>{QUrl::fromLocalFile("/tmp/one file"), QUrl::fromLocalFile("/tmp/two")}));
    EXPECT_TRUE(view->textDrops.empty());
}

TEST_F(TerminalViewInput, DroppedTextReportsThePointAsFractionsFromTheTopLeft) {
    struct Case {
        QPointF position;
        QPointF expected;
    };
    const double w = view->width();
    const double h = view->height();
    // Fractions grow to the right and downwards: the bottom left corner gives (0, 1), and a
    // quarter of the height gives 0.25.
    const std::vector<Case> cases = {
        {{0, h}, {0, 1}},
        {{w, 0}, {1, 0}},
        {{w / 2, h / 4}, {0.5, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position.x()) + "," + std::to_string(c.position.y()));
        // The view is shared by the cases, so the drop of the one before is removed before
        // counting.
        view->textDrops.clear();
        QMimeData mime;
        mime.setText(QStringLiteral("ravlen-pane:X"));
        EXPECT_TRUE(drop(*view, mime, c.position));
        ASSERT_EQ(view->textDrops.size(), 1u);
        EXPECT_EQ(view->textDrops[0].first, QStringLiteral("ravlen-pane:X"));
        EXPECT_NEAR(view->textDrops[0].second.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(view->textDrops[0].second.y(), c.expected.y(), 1e-9);
    }
    // A view with no height reports the vertical middle.
    view->resize(view->width(), 0);
    view->textDrops.clear();
    QMimeData mime;
    mime.setText(QStringLiteral("text"));
    EXPECT_TRUE(drop(*view, mime, QPointF(w, 7)));
    ASSERT_EQ(view->textDrops.size(), 1u);
    EXPECT_EQ(view->textDrops[0].second, QPointF(1.0, 0.5));
}

TEST_F(TerminalViewInput, DragsOfferingNeitherFilesNorTextAreRefused) {
    QMimeData mime;
    // An image alone, with neither an address nor text beside it.
    mime.setData("image/png", QByteArray("\x89PNG", 4));
    EXPECT_FALSE(drop(*view, mime, QPointF(5, 5)));
    // Sent without a drag entering first, so the drop handler has to refuse by itself.
    QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // A new event may start out accepted; cleared here, it can become accepted only through the
    // view.
    dropEvent.setAccepted(false);
    QApplication::sendEvent(view.get(), &dropEvent);
    EXPECT_FALSE(dropEvent.isAccepted());
    EXPECT_TRUE(view->fileDrops.empty());
    EXPECT_TRUE(view->textDrops.empty());
}

} // namespace
} // namespace ravlen
