// Broadcast input driven through the source pane's own view, as pastes and typed text; every pane runs
// `cat` on a raw terminal into a file, so the tests compare exact bytes. Typing with real key presses
// is tested on an X server (BroadcastTypingTests).

#include "AppCore/BroadcastTestSupport.h"
#include "TerminalCore/UserInputScope.h"
#include "Views/Panes/RavTerminalView.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>

namespace ravlen::testing {
namespace {

// Keeps a UserInputScope open for the whole paste, so the text counts as the user's own input,
// which is what broadcast mirrors. Lines in `text` end in "\n"; the terminal sends them on as
// "\r".
void paste(TerminalSession& source, const std::string& text) {
    UserInputScope::Open scope;
    RavTerminalView::of(source).pasteText(QString::fromStdString(text));
}

// Opens no scope here, unlike paste(). A "\r" in `text` stands for Enter and completes the line;
// without one the text stays pending.
void type(TerminalSession& source, const std::string& text) {
    source.typeText(text);
}

TEST(Broadcast, TogglingAsksFirstNeedsTwoPanesAndTurnsOffAtOnce) {
    CapturingWindow single;
    ASSERT_TRUE(single.open(1));
    // With one pane there is nobody to mirror to, so the request ends in an info banner and never
    // gets as far as the question.
    single.model->broadcast().requestToggle(*single.window);
    ASSERT_TRUE(single.window->banner());
    EXPECT_EQ(single.window->banner()->text, "Broadcast input needs at least two panes in the tab.");
    EXPECT_EQ(single.window->banner()->style, Banner::Style::info);
    EXPECT_FALSE(single.window->sheet());
    EXPECT_TRUE(single.window->broadcastTabs().empty());

    CapturingWindow two;
    ASSERT_TRUE(two.open(2));
    AppModel& model = *two.model;
    WindowState& window = *two.window;
    // Asking changes nothing yet: the sheet names the tab, but the tab joins broadcastTabs() only
    // through enable().
    model.perform(AppAction::toggleBroadcast, &window);
    ASSERT_TRUE(window.sheet());
    const auto* asked = std::get_if<SheetKind::BroadcastConfirm>(&window.sheet()->value);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->tab, two.tab());
    EXPECT_TRUE(window.broadcastTabs().empty());

    // An unknown tab must leave neither a broadcasting entry nor a line tracker behind; the two
    // are added and removed together.
    model.broadcast().enable(TabID::random(), window); // not a tab of the window
    EXPECT_TRUE(window.broadcastTabs().empty());
    EXPECT_TRUE(model.broadcast().lineTrackers().empty());
    window.setSheet(std::nullopt);
    model.broadcast().enable(two.tab(), window);
    EXPECT_EQ(window.broadcastTabs(), std::set<TabID>{two.tab()});
    EXPECT_TRUE(model.broadcast().lineTrackers().contains(two.tab()));

    // Created after the sheet was cleared and broadcast enabled, so it counts just the changes
    // made by switching off.
    QSignalSpy sheets(&window, &WindowState::sheetChanged);
    model.broadcast().requestToggle(window);
    EXPECT_TRUE(window.broadcastTabs().empty());
    EXPECT_FALSE(model.broadcast().lineTrackers().contains(two.tab()));
    EXPECT_EQ(sheets.count(), 0); // off without asking
}

TEST(Broadcast, TargetsAreTheOtherRunningPanesInLayoutOrder) {
    CapturingWindow fixture;
    // Pane 2 runs `exit 0` and has ended by the time open() returns, so it drops out of every
    // target list: pane 0 reaches 1 and 3, pane 3 reaches 0 and 1.
    ASSERT_TRUE(fixture.open(4, {2}));
    AppModel& model = *fixture.model;
    const auto& panes = fixture.panes;
    EXPECT_TRUE(model.broadcast().targets(panes[0], *fixture.window).empty()); // not broadcasting
    fixture.broadcast();
    EXPECT_EQ(model.broadcast().targets(panes[0], *fixture.window),
              (std::vector<PaneID>{panes[1], panes[3]}));
    EXPECT_EQ(model.broadcast().targets(panes[3], *fixture.window),
              (std::vector<PaneID>{panes[0], panes[1]}));
    EXPECT_TRUE(model.broadcast().targets(PaneID::random(), *fixture.window).empty());

    // Mirrored bytes reach the running targets only, and only once: they are not user input there.
    type(fixture.session(0), "ls -l");
    // Enter goes separately, and as `ls -l` is not a line that needs confirmation it is mirrored
    // at once like the text before it.
    type(fixture.session(0), "\r");
    EXPECT_EQ(fixture.received(1, "ls -l\r"), "ls -l\r");
    EXPECT_EQ(fixture.received(3, "ls -l\r"), "ls -l\r");
    // The roles swap: pane 3 is now the source. If mirrored bytes were mirrored again, extra
    // copies would turn up in these files.
    type(fixture.session(3), "pwd\r");
    EXPECT_EQ(fixture.received(0, "ls -l\rpwd\r"), "ls -l\rpwd\r");
    EXPECT_EQ(fixture.received(1, "ls -l\rpwd\r"), "ls -l\rpwd\r");
}

// A paste is one chunk: if one line in it needs confirmation, the harmless lines wait too,
// whichever comes first. Approval releases the chunk byte for byte, and cancelling sends the
// targets a single line-kill character instead.
TEST(Broadcast, AChunkWithAnyHeldLineIsHeldWholeUntilTheAnswer) {
    struct Case {
        const char* name;
        bool destructiveFirst;
        bool bracketed;
        bool approve;
    };
    const Case cases[] = {
        {"destructive first, plain, approved", true, false, true},
        {"destructive first, plain, cancelled", true, false, false},
        {"destructive last, plain, approved", false, false, true},
        {"destructive last, bracketed, cancelled", false, true, false},
        {"destructive first, bracketed, approved", true, true, true},
        {"destructive last, bracketed, approved", false, true, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        CapturingWindow fixture;
        ASSERT_TRUE(fixture.open(3));
        fixture.broadcast();
        // Fed as if the pane's program had printed it, this turns on bracketed paste in the source
        // terminal, so the paste goes out wrapped in start and end markers.
        if (item.bracketed)
            fixture.session(0).terminal()->feed("\x1b[?2004h");
        const std::string destructive = "rm -rf " + fixture.keep();
        const std::string text = item.destructiveFirst ? destructive + "\nls\n" : "ls\n" + destructive + "\n";
        paste(fixture.session(0), text);

        const auto confirmation = fixture.confirmation();
        ASSERT_TRUE(confirmation);
        EXPECT_EQ(confirmation->title, "Send this command to 2 other sessions?");
        EXPECT_EQ(confirmation->targetDescription, "2 broadcast panes");
        // The proposal shows both lines joined by a newline, without the final newline and without
        // the bracket markers.
        const std::string lines = item.destructiveFirst ? destructive + "\nls" : "ls\n" + destructive;
        EXPECT_EQ(confirmation->proposal.text, lines);
        EXPECT_TRUE(confirmation->proposal.isMultiHost);
        EXPECT_EQ(confirmation->proposal.risk.level, RiskLevel::destructive);

        // Works out the bytes on the wire: "ls\nrm -rf X\n" becomes "ls\rrm -rf X\r", and in
        // bracketed mode the markers go around the whole of it.
        std::string chunk = text;
        std::replace(chunk.begin(), chunk.end(), '\n', '\r');
        if (item.bracketed)
            chunk = "\x1b[200~" + chunk + "\x1b[201~";
        // 0x15 is Ctrl-U, which clears the current input line in a shell. It is sent on cancel
        // even though no part of the chunk reached the targets.
        const std::string expected = item.approve ? chunk : "\x15";
        // The source ran the chunk at once; the targets got none of it before the answer.
        EXPECT_EQ(fixture.received(0, chunk), chunk);
        // Read without waiting, but only after the source's file holds the full chunk, so the
        // paste has already been processed.
        EXPECT_EQ(fileText(fixture.capture(1)), "");
        if (item.approve)
            confirmation->onApproved(fixture.approval(*confirmation));
        else
            confirmation->onCancelled();
        // The hold is answered by now, so removing its sheet must not add a cancel; the exact
        // comparisons below would show a stray 0x15 that had arrived.
        fixture.window->setSheet(std::nullopt);
        EXPECT_EQ(fixture.received(1, expected), expected);
        EXPECT_EQ(fixture.received(2, expected), expected);
    }
}

// A sheet can go away without either button being pressed. Each way of losing it must count as one
// cancel, so the targets are not left with a half-entered command.
TEST(Broadcast, AHoldLeftWithoutAnAnswerIsCancelledOnce) {
    struct Case {
        const char* name;
        std::function<void(CapturingWindow&)> drop;
    };
    const Case cases[] = {
        {"replaced by a clipboard request",
         [](CapturingWindow& fixture) {
             fixture.window->setSheet(SheetKind{SheetKind::ClipboardWrite{"text", "vim"}});
         }},
        {"replaced by another held line",
         [](CapturingWindow& fixture) { type(fixture.session(0), "sudo ls\r"); }},
        {"cleared", [](CapturingWindow& fixture) { fixture.window->setSheet(std::nullopt); }},
        {"window merged away, panes kept",
         [](CapturingWindow& fixture) {
             // The merge moves the tab to another window while its panes keep running, so their
             // files can still be checked afterwards.
             WindowState* other = fixture.model->windows().openWindow(std::vector<TabModel>{shellTab()});
             fixture.model->windows().mergeWindow(*fixture.window, *other);
         }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        CapturingWindow fixture;
        ASSERT_TRUE(fixture.open(3));
        fixture.broadcast();
        const std::string destructive = "rm -rf " + fixture.keep();
        // Typed text is mirrored as it comes; only the Enter that would run it is held. The
        // targets therefore already have the command on their input line, and the cancel's 0x15 is
        // what clears it.
        type(fixture.session(0), destructive);
        type(fixture.session(0), "\r");
        // This is a copy of the confirmation, so its callbacks can still be called after the sheet
        // is gone.
        const auto held = fixture.confirmation();
        ASSERT_TRUE(held);
        // Makes sure the mirrored text has landed before the sheet is dropped.
        EXPECT_EQ(fixture.received(1, destructive), destructive);

        item.drop(fixture);
        held->onCancelled(); // a late cancel of the dropped sheet changes nothing
        // (The second case's own hold is still waiting: its targets have nothing of it yet.)
        const std::string expected = destructive + "\x15";
        // One 0x15 follows the command. A second one, from the late cancel, would make the file
        // longer than expected.
        EXPECT_EQ(fixture.received(1, expected), expected);
        EXPECT_EQ(fixture.received(2, expected), expected);
    }
}

TEST(Broadcast, AHeldLineNamesTheHostOfEachTargetAndCountsOnePaneAsOne) {
    struct Case {
        const char* name;
        std::size_t panes;
        std::vector<std::pair<std::size_t, std::string>> reports; // pane, host its shell reports
        std::string description;
        // One entry per target in layout order, empty for a target that reported no remote host.
        std::vector<std::optional<std::string>> hosts;
    };
    const Case cases[] = {
        {"one local target", 2, {}, "1 broadcast pane", {std::nullopt}},
        {"one remote target", 2, {{1, "web-1"}}, "1 broadcast pane", {"web-1"}},
        {"remote and local targets",
         4,
         {{1, "web-1"}, {3, "db-2"}},
         "3 broadcast panes",
         {"web-1", std::nullopt, "db-2"}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        CapturingWindow fixture;
        // Pane 0 is the source, so 4 panes give 3 targets; pane 2 reports nothing and yields the
        // empty middle entry.
        ASSERT_TRUE(fixture.open(item.panes));
        for (const auto& report : item.reports) {
            TerminalSession& target = fixture.session(report.first);
            // An OSC 7 sequence, with which a shell reports its working directory as a file URL;
            // the host part of the URL is what matters here.
            target.terminal()->feed("\x1b]7;file://" + report.second + "/srv\x07");
            // The host has to be known before the line below is held, because the confirmation is
            // read straight after it.
            ASSERT_TRUE(waitUntil([&] { return target.reportedRemoteHost() == report.second; }));
        }
        fixture.broadcast();
        type(fixture.session(0), "sudo reboot\r");
        const auto held = fixture.confirmation();
        ASSERT_TRUE(held);
        EXPECT_EQ(held->targetDescription, item.description);
        EXPECT_EQ(held->targetHosts, item.hosts);
        held->onCancelled();
        fixture.window->setSheet(std::nullopt);
    }
}

// The first answer settles a hold. A second approval, a cancel and the loss of the sheet must all
// be ignored after it.
TEST(Broadcast, AnAnsweredHoldSendsNothingMoreWhenItsSheetGoes) {
    CapturingWindow fixture;
    ASSERT_TRUE(fixture.open(2));
    fixture.broadcast();
    type(fixture.session(0), "sudo reboot\r");
    const auto held = fixture.confirmation();
    ASSERT_TRUE(held);
    held->onApproved(fixture.approval(*held));
    held->onApproved(fixture.approval(*held));
    held->onCancelled();
    fixture.window->setSheet(std::nullopt);
    // Sent after any stray answer would have been: the file shows everything in order.
    type(fixture.session(0), "x");
    // The text was mirrored while typed and the approval added "\r", so "x" is byte 13. A repeated
    // Enter or a 0x15 would sit in front of it and break the match.
    EXPECT_EQ(fixture.received(1, "sudo reboot\rx"), "sudo reboot\rx");
}

TEST(Broadcast, WhatTheApplicationWritesIsNeverMirrored) {
    CapturingWindow fixture;
    ASSERT_TRUE(fixture.open(2));
    AppModel& model = *fixture.model;
    fixture.broadcast();
    // Inserted text is cleaned before it is written: the control byte 0x0f is dropped and "\r\n"
    // becomes one space, giving "echo inserted next" with no Enter.
    model.insert("echo \x0finserted\r\nnext", fixture.panes[0]);
    // Running a suggestion asks through the same kind of sheet, but for one pane: the target is
    // described by the pane's title and the proposal is not multi-host, even while the tab
    // broadcasts.
    model.requestRun("echo approved", fixture.panes[0], "assistant", "Run this suggested command?");
    const auto confirmation = fixture.confirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->title, "Run this suggested command?");
    EXPECT_EQ(confirmation->targetDescription, model.paneTitle(fixture.panes[0]));
    EXPECT_FALSE(confirmation->proposal.isMultiHost);
    confirmation->onApproved(fixture.approval(*confirmation));
    type(fixture.session(0), "z");

    // The inserted text, the approved command with its Enter and the typed letter follow each
    // other directly, hence "nextecho".
    const std::string source = "echo inserted nextecho approved\rz";
    EXPECT_EQ(fixture.received(0, source), source);
    EXPECT_EQ(fixture.received(1, "z"), "z");
    // Nor does it feed the tab's tracker: only the typed letter is pending.
    EXPECT_EQ(model.broadcast().lineTrackers().at(fixture.tab()).pending(), "z");
}

TEST(Broadcast, TheStartUpCommandIsNeverMirrored) {
    // Builds the window by hand instead of calling open(), because the start-up command must be in
    // the settings before the shell starts.
    CapturingWindow fixture;
    AppModel& model = fixture.makeModel();
    AppSettings settings = model.state().settings();
    // The shell works out 6*7, so "started-42" can only come from the command's output, not from
    // the echo of its text.
    settings.startupCommand = "echo started-$((6*7))";
    model.state().setSettings(settings);
    PaneDescriptor shell;
    shell.id = PaneID::random();
    shell.kind = SessionKind::localShell();
    const PaneDescriptor capture = capturingPane(fixture.capture(1));
    TabModel tab = TabModel::single(shell);
    tab.split(shell.id, SplitAxis::horizontal, capture, false);
    fixture.panes = {shell.id, capture.id};
    fixture.window = model.windows().openWindow(std::vector<TabModel>{tab});
    // Broadcast is on before either pane runs, so the start-up command is written while mirroring
    // is active.
    fixture.broadcast();
    // The capturing pane starts first and its file must exist, so it would record the start-up
    // command if that were mirrored.
    model.panes().startIfNeeded(capture.id);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(fixture.capture(1)); }));
    model.panes().startIfNeeded(shell.id);
    ASSERT_TRUE(waitUntil([&] { return contains(fixture.session(0).bufferText(), "started-42"); }));
    // The typed letter marks the end: anything mirrored earlier would stand before it in the file.
    type(fixture.session(0), "z");
    EXPECT_EQ(fixture.received(1, "z"), "z");
}

} // namespace
} // namespace ravlen::testing
