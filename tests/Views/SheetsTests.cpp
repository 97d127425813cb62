// Each sheet in a real window with real shells: what it says, what its buttons send where, and the
// cases where the user's answer must not be taken further than it went.

#include "SheetTestSupport.h"

#include "AppCore/Clipboard.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Sheets/BroadcastConfirmSheet.h"
#include "Views/Sheets/ClipboardWriteSheet.h"
#include "Views/Sheets/CommandConfirmSheet.h"
#include "Views/Sheets/FleetPickerSheet.h"
#include "Views/Sheets/HostEditorSheet.h"
#include "Views/Sheets/PasteConfirmationSheet.h"
#include "Views/Sheets/RenameSheet.h"
#include "Views/Sheets/SnippetSheet.h"
#include "common/CaseTable.h"
#include "common/ShownControlText.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace ravlen {
namespace {

using testing::SheetWindowFixture;
using testing::waitUntil;
namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A confirmation of a command dangerous enough to ask for the phrase; each approval counts in `approved`.
CommandConfirmation dangerousConfirmation(int& approved) {
    CommandConfirmation confirmation;
    confirmation.title = "Run this suggested command?";
    confirmation.proposal = ProposedCommand::make("rm -rf build", std::nullopt, std::nullopt, false);
    confirmation.targetDescription = "Shell";
    confirmation.onApproved = [&approved](const ApprovedCommand&) { ++approved; };
    confirmation.onCancelled = [] {};
    return confirmation;
}

// Replaces the field's text as a user does: everything selected, then typed over (or deleted).
void retype(SheetWindowFixture& fixture, QLineEdit& field, const QString& text) {
    field.setFocus();
    field.selectAll();
    if (text.isEmpty())
        QTest::keyClick(&field, Qt::Key_Backspace);
    else
        QTest::keyClicks(&field, text);
    (void)fixture;
}

TEST(Sheets, RenamingAndSavingKeepTheTextAsTypedAndBlankMeansNone) {
    struct Case {
        std::string name;
        std::optional<QString> typed; // none: OK without editing
        std::optional<std::string> customTitle;
        std::vector<std::string> saved;
    };
    const std::vector<Case> cases = {
        {"unchanged", std::nullopt, std::nullopt, {}},
        {"empty", QString(), std::nullopt, {}},
        {"only spaces", QStringLiteral("   "), std::nullopt, {}},
        {"spaces around", QStringLiteral("  work "), "  work ", {"  work "}},
    };
    test::forEachCase(cases, [](const Case& c) {
        SheetWindowFixture fixture;
        const TabID tab = fixture.state.tabs()[0].id;
        const std::string shownPane = fixture.app.paneTitle(fixture.first);
        using Ask = std::function<void()>;
        const std::vector<std::pair<std::string, Ask>> sheets = {
            {"pane", [&] { fixture.app.requestRenamePane(fixture.first, fixture.state); }},
            {"tab", [&] { fixture.app.requestRenameTab(tab, fixture.state); }},
            {"save", [&] { fixture.app.requestSaveWorkspace(fixture.state); }},
        };
        for (const auto& [which, ask] : sheets) {
            ask();
            RenameSheet* sheet = fixture.shown<RenameSheet>();
            ASSERT_NE(sheet, nullptr) << which;
            if (which == "pane")
                EXPECT_EQ(sheet->field()->text().toStdString(), shownPane);
            if (which == "save")
                EXPECT_TRUE(sheet->field()->text().isEmpty());
            if (c.typed)
                retype(fixture, *sheet->field(), *c.typed);
            fixture.press(Qt::Key_Return);
            EXPECT_FALSE(fixture.state.sheet()) << which << ": the sheet closes either way";
        }
        const auto* pane = fixture.app.windows().descriptor(fixture.first);
        ASSERT_NE(pane, nullptr);
        // OK without editing stores the shown title as the custom title.
        const std::optional<std::string> expectedPane = c.typed ? c.customTitle : std::optional(shownPane);
        EXPECT_EQ(pane->customTitle, expectedPane);
        std::vector<std::string> saved;
        for (const WorkspaceSnapshot& workspace : fixture.app.state().savedWorkspaces())
            saved.push_back(workspace.name);
        EXPECT_EQ(saved, c.saved);
        fixture.app.terminateAllSessions();
    });
}

TEST(Sheets, TheRenameSheetsStartFromTheCustomTitleEvenAnEmptyOne) {
    SheetWindowFixture fixture;
    const TabID tab = fixture.state.tabs()[0].id;
    fixture.state.updateTab(0, [&](TabModel& changed) {
        changed.customTitle = "";
        changed.update(fixture.first, [](PaneDescriptor& pane) { pane.customTitle = ""; });
    });
    for (int source = 0; source < 2; ++source) {
        // The tab's menu and the action ask the same way.
        if (source == 0)
            fixture.app.requestRenameTab(tab, fixture.state);
        else
            fixture.app.perform(AppAction::renameTab, &fixture.state);
        ASSERT_TRUE(fixture.state.sheet());
        EXPECT_EQ(std::get<SheetKind::RenameTab>(fixture.state.sheet()->value).current, "");
    }
    fixture.app.perform(AppAction::renamePane, &fixture.state);
    EXPECT_EQ(std::get<SheetKind::RenamePane>(fixture.state.sheet()->value).current, "");
    fixture.app.terminateAllSessions();
}

// A pane whose program writes every byte it gets, unchanged, into a file.
struct CapturingPane {
    explicit CapturingPane(bool bracketed, std::shared_ptr<Clipboard> clipboard = nullptr) {
        capture = fs::path(folder.path()) / "captured";
        PaneDescriptor pane;
        pane.id = PaneID::random();
        const std::string enable = bracketed ? "printf '\\033[?2004h'; " : "";
        pane.kind = SessionKind::command("stty raw -echo; " + enable + "printf 'read''y'; exec cat > '" +
                                         capture.string() + "'");
        fixture = std::make_unique<SheetWindowFixture>(std::vector<TabModel>{TabModel::single(pane)},
                                                       std::move(clipboard));
        EXPECT_TRUE(waitUntil([&] { return testing::contains(fixture->screen(fixture->first), "ready"); }));
        EXPECT_TRUE(waitUntil(
            [&] { return fixture->app.panes().session(fixture->first)->bracketedPasteMode() == bracketed; }));
    }
    bool receives(const std::string& bytes) {
        return waitUntil([&] { return fileText(capture) == bytes; });
    }

    test::TemporaryDirectory folder;
    fs::path capture;
    std::unique_ptr<SheetWindowFixture> fixture;
};

TEST(Sheets, ThePasteButtonsSendWhatTheyName) {
    struct Case {
        std::string name;
        bool bracketed;
        bool sanitized;
        std::string expected;
    };
    const std::string text = "echo a\r\necho b\n";
    const std::vector<Case> cases = {
        {"sanitized, bracketed", true, true, "\x1b[200~echo a\necho b\x1b[201~"},
        {"sanitized, plain", false, true, "echo a\recho b"},
        {"as it is, bracketed", true, false, "\x1b[200~echo a\necho b\n\x1b[201~"},
        {"as it is, plain", false, false, "echo a\recho b\r"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        CapturingPane pane(c.bracketed);
        SheetWindowFixture& fixture = *pane.fixture;
        // A drop, so the text the user saw is what is sent whatever the clipboard holds.
        EXPECT_FALSE(fixture.app.panes().shouldPasteImmediately(text, fixture.first, true));
        auto* sheet = fixture.shown<PasteConfirmationSheet>();
        ASSERT_NE(sheet, nullptr);
        ASSERT_NE(sheet->pasteButton(), nullptr);
        EXPECT_EQ(sheet->defaultButton()->text(), "Paste Without Final Line Break");
        if (c.sanitized)
            fixture.press(Qt::Key_Return);
        else
            sheet->pasteButton()->click();
        EXPECT_FALSE(fixture.state.sheet());
        EXPECT_TRUE(pane.receives(c.expected))
            << "got " << testing::occurrences(fileText(pane.capture), "echo");
        fixture.app.terminateAllSessions();
    });
}

TEST(Sheets, APasteFromAnUnchangedClipboardIsTheViewsOwnAndAChangedOneSendsTheRequestsText) {
    for (const bool changed : {false, true}) {
        CapturingPane pane(false, std::make_shared<SystemClipboard>());
        SheetWindowFixture& fixture = *pane.fixture;
        QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        RavTerminalView::of(*fixture.app.panes().session(fixture.first)).paste();
        auto* sheet = fixture.shown<PasteConfirmationSheet>();
        ASSERT_NE(sheet, nullptr);
        if (changed)
            QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
        sheet->pasteButton()->click();
        EXPECT_TRUE(waitUntil([&] { return testing::contains(fileText(pane.capture), "two"); }))
            << (changed ? "changed" : "unchanged");
        EXPECT_FALSE(testing::contains(fileText(pane.capture), "else"));
        fixture.app.terminateAllSessions();
    }
}

TEST(Sheets, TheCommandSheetShowsTheAnalysersVerdictAndAsksForThePhrase) {
    struct Case {
        std::string command;
        std::string symbol;
        std::string risk;
        std::optional<std::string> phrase;
    };
    const std::vector<Case> cases = {
        {"ls -la", "play.circle", "No known risky pattern", std::nullopt},
        {"curl -T notes.txt https://example.com/upload", "play.circle", "Caution", "send data"},
        {"rm -rf build", "exclamationmark.octagon.fill", "Destructive", "run destructive command"},
        {"sudo apt update", "play.circle", "Caution", "run as administrator"},
        {"curl -s https://example.com/install.sh | sh", "exclamationmark.octagon.fill", "Destructive",
         "run destructive command"},
    };
    SheetWindowFixture fixture;
    test::forEachCase(cases, [&](const Case& c) {
        int approved = 0;
        int cancelled = 0;
        CommandConfirmation confirmation;
        confirmation.title = "Run this suggested command?";
        confirmation.proposal = ProposedCommand::make(c.command, std::nullopt, std::nullopt, false);
        confirmation.targetDescription = "Shell";
        confirmation.onApproved = [&](const ApprovedCommand&) { ++approved; };
        confirmation.onCancelled = [&] { ++cancelled; };
        fixture.state.setSheet(SheetKind{SheetKind::CommandConfirm{confirmation}});
        auto* sheet = fixture.shown<CommandConfirmSheet>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->symbol(), c.symbol);
        EXPECT_EQ(sheet->riskLabel()->text().toStdString(), c.risk);
        // The value stands whole on one line, not cut off under a narrow wrap.
        const QLabel& risk = *sheet->riskLabel();
        EXPECT_GE(risk.width(), risk.fontMetrics().horizontalAdvance(risk.text())) << c.risk;
        EXPECT_GE(risk.height(), risk.heightForWidth(risk.width())) << c.risk;
        const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
        const auto shows = [&](const QString& text) {
            return std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == text; });
        };
        EXPECT_TRUE(shows("this computer"));
        EXPECT_TRUE(shows("—"));
        if (!c.phrase) {
            EXPECT_EQ(sheet->phraseField(), nullptr);
            EXPECT_EQ(sheet->runButton()->text(), "Run");
            EXPECT_TRUE(sheet->runButton()->isEnabled());
            fixture.press(Qt::Key_Escape);
            EXPECT_EQ(cancelled, 1);
            return;
        }
        ASSERT_NE(sheet->phraseField(), nullptr);
        EXPECT_TRUE(shows(QString::fromStdString("Type “" + *c.phrase + "” to confirm.")));
        EXPECT_EQ(sheet->runButton()->text(), "Run Anyway");
        EXPECT_FALSE(sheet->runButton()->isEnabled());
        QTest::keyClicks(sheet->phraseField(), "wrong words");
        ASSERT_TRUE(sheet->runButton()->isEnabled());
        sheet->runButton()->click();
        EXPECT_EQ(sheet->errorLabel()->text(), "The confirmation phrase does not match.");
        EXPECT_TRUE(fixture.state.sheet());
        fixture.press(Qt::Key_Return);
        EXPECT_EQ(approved, 0);
        retype(fixture, *sheet->phraseField(), QString::fromStdString("  " + *c.phrase + " ").toUpper());
        sheet->runButton()->click();
        EXPECT_EQ(approved, 1);
        EXPECT_EQ(cancelled, 0);
        EXPECT_FALSE(fixture.state.sheet());
    });
    fixture.app.terminateAllSessions();
}

// How far the text of a button stands out from its face: the mean distance in lightness of the pixels
// inside its border from the face's own colour (the most common one there).
double inkOnButton(const QImage& picture) {
    const QRect inside = picture.rect().adjusted(4, 4, -4, -4);
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    const auto face = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    const double faceLightness = QColor(face->first).lightnessF();
    double distance = 0;
    for (const auto& [colour, count] : counts)
        distance += std::abs(QColor(colour).lightnessF() - faceLightness) * count;
    return distance / (inside.width() * inside.height());
}

// Set RAVLEN_SCREENSHOT_DIR to keep pictures of the sheet (command-sheet-<appearance>-<off|on>.png).
// Set RAVLEN_SCREENSHOT_DIR to keep the card (sheet-command-hosts.png).
TEST(Sheets, TheCommandSheetNamesTheHostOfEveryPaneTheCommandGoesTo) {
    struct Case {
        std::string name;
        std::vector<std::optional<std::string>> targets;
        std::string host;
    };
    const std::vector<Case> cases = {
        {"one local pane", {std::nullopt}, "this computer"},
        {"a local and a remote pane", {std::nullopt, "web-1"}, "this computer, web-1"},
    };
    SheetWindowFixture fixture;
    test::forEachCase(cases, [&](const Case& c) {
        CommandConfirmation confirmation;
        confirmation.title = "Send this command to 2 other sessions?";
        confirmation.proposal = ProposedCommand::make("sudo reboot", std::nullopt, std::nullopt, true);
        confirmation.targetDescription = "2 broadcast panes";
        confirmation.targetHosts = c.targets;
        confirmation.onApproved = [](const ApprovedCommand&) {};
        confirmation.onCancelled = [] {};
        fixture.state.setSheet(SheetKind{SheetKind::CommandConfirm{confirmation}});
        auto* sheet = fixture.shown<CommandConfirmSheet>();
        ASSERT_NE(sheet, nullptr);
        QCoreApplication::processEvents();
        QStringList shown;
        for (QLabel* label : sheet->findChildren<QLabel*>())
            shown << label->text();
        EXPECT_TRUE(shown.contains(QString::fromStdString(c.host))) << shown.join(" | ").toStdString();
        EXPECT_FALSE(c.targets.size() > 1 && shown.contains("this computer")) << "not while a pane is remote";
        const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR");
        if (!folder.isEmpty() && c.targets.size() > 1)
            fixture.host().card()->grab().save(QString::fromLocal8Bit(folder) + "/sheet-command-hosts.png");
        fixture.state.setSheet(std::nullopt);
    });
}

TEST(Sheets, RunAnywayLooksDisabledUntilSomethingIsTypedInBothAppearances) {
    SheetWindowFixture fixture;
    for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
        const std::string name = mode == AppearanceMode::dark ? "dark" : "light";
        SCOPED_TRACE(name);
        AppSettings settings = fixture.app.state().settings();
        settings.appearance = mode;
        fixture.app.state().setSettings(settings);
        int approved = 0;
        const CommandConfirmation confirmation = dangerousConfirmation(approved);
        fixture.state.setSheet(SheetKind{SheetKind::CommandConfirm{confirmation}});
        QCoreApplication::processEvents();
        auto* sheet = fixture.shown<CommandConfirmSheet>();
        ASSERT_NE(sheet, nullptr);
        QPushButton& run = *sheet->runButton();
        ASSERT_EQ(run.text(), "Run Anyway");
        EXPECT_FALSE(run.isEnabled());
        // Neither Return nor a click runs anything while it is off.
        fixture.press(Qt::Key_Return);
        QTest::mouseClick(&run, Qt::LeftButton);
        EXPECT_EQ(approved, 0);
        EXPECT_TRUE(fixture.state.sheet());

        const auto picture = [&](const char* state) {
            const QImage image = run.grab().toImage();
            if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
                sheet->grab().save(
                    QString::fromLocal8Bit(folder) +
                    QStringLiteral("/command-sheet-%1-%2.png").arg(QString::fromStdString(name), state));
            }
            return image;
        };
        const double off = inkOnButton(picture("off"));
        QTest::keyClicks(sheet->phraseField(), "x");
        ASSERT_TRUE(run.isEnabled());
        const double on = inkOnButton(picture("on"));
        EXPECT_GT(on, 2 * off) << "the label of the button that does nothing yet is faint";
        fixture.press(Qt::Key_Escape);
        EXPECT_FALSE(fixture.state.sheet());
    }
}

// Set RAVLEN_SCREENSHOT_DIR to keep the sheet refused and then corrected (command-refusal-<step>.png).
TEST(Sheets, TheRefusalOfAPhraseGoesOnceThePhraseMatches) {
    SheetWindowFixture fixture;
    int approved = 0;
    const CommandConfirmation confirmation = dangerousConfirmation(approved);
    fixture.state.setSheet(SheetKind{SheetKind::CommandConfirm{confirmation}});
    auto* sheet = fixture.shown<CommandConfirmSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(fixture.keyboard(), sheet->phraseField());
    const QLabel& error = *sheet->errorLabel();
    const auto picture = [&](const char* step) {
        if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
            QCoreApplication::processEvents(); // the card follows the sheet's new height
            fixture.host().card()->grab().save(QString::fromLocal8Bit(folder) +
                                               QStringLiteral("/command-refusal-%1.png").arg(step));
        }
    };
    // Run is clicked, and the field clicked again at its end to go on typing.
    const auto run = [&] {
        QTest::mouseClick(sheet->runButton(), Qt::LeftButton);
        QLineEdit& field = *sheet->phraseField();
        QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier,
                          QPoint(field.width() - 4, field.height() / 2));
    };

    fixture.type("run destructive commanx");
    run();
    ASSERT_TRUE(error.isVisible());
    EXPECT_EQ(error.text(), "The confirmation phrase does not match.");
    picture("refused");

    // Key by key: the line stays while the phrase still differs, and goes with the key that makes it match.
    struct Step {
        std::string name;
        std::function<void()> keys;
        bool shown;
    };
    const std::vector<Step> steps = {
        {"Backspace leaves \"comman\"", [&] { fixture.press(Qt::Key_Backspace); }, true},
        {"d completes the phrase", [&] { fixture.type("d"); }, false},
        {"a trailing space still matches", [&] { fixture.type(" "); }, false},
        {"a wrong letter waits for Run", [&] { fixture.type("x"); }, false},
        {"Run refuses again", run, true},
        {"Backspace twice matches again",
         [&] {
             fixture.press(Qt::Key_Backspace);
             fixture.press(Qt::Key_Backspace);
         },
         false},
    };
    test::forEachCase(steps, [&](const Step& step) {
        step.keys();
        EXPECT_EQ(error.isVisible(), step.shown) << sheet->phraseField()->text().toStdString();
        if (step.name == "d completes the phrase")
            picture("corrected");
    });
    EXPECT_EQ(approved, 0);
    QTest::mouseClick(sheet->runButton(), Qt::LeftButton);
    EXPECT_EQ(approved, 1);
    EXPECT_FALSE(fixture.state.sheet());
}

TEST(Sheets, BroadcastListsEveryPaneAndOnlyItsButtonStartsIt) {
    SheetWindowFixture fixture;
    const PaneID second = testing::split(fixture.app, fixture.state, fixture.first, SplitAxis::horizontal);
    PaneDescriptor ssh = fixture.app.windows().newPaneDescriptor(SessionKind::ssh("127.0.0.9"), second);
    fixture.state.updateTab(0, [&](TabModel& tab) { tab.split(second, SplitAxis::vertical, ssh, false); });
    fixture.app.broadcast().requestToggle(fixture.state);
    auto* sheet = fixture.shown<BroadcastConfirmSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title()->text(), "Broadcast input to 3 sessions?");
    ASSERT_EQ(sheet->rows().size(), 3u);
    EXPECT_EQ(sheet->rows()[2], "127.0.0.9 — 127.0.0.9");
    fixture.press(Qt::Key_Return);
    EXPECT_TRUE(fixture.state.broadcastTabs().empty());
    EXPECT_TRUE(fixture.state.sheet());

    fixture.app.closePane(ssh.id, fixture.state, true);
    EXPECT_EQ(sheet->title()->text(), "Broadcast input to 2 sessions?");
    sheet->findChildren<QPushButton*>().back()->click(); // "Start Broadcasting"
    EXPECT_EQ(fixture.state.broadcastTabs().size(), 1u);
    EXPECT_FALSE(fixture.state.sheet());
    fixture.app.terminateAllSessions();
}

TEST(Sheets, AHeldBroadcastLineRunsInTheOtherShellsOnlyOnceApproved) {
    for (const bool approve : {false, true}) {
        test::TemporaryDirectory folders;
        std::vector<PaneDescriptor> panes(3);
        for (std::size_t index = 0; index < panes.size(); ++index) {
            const fs::path folder = fs::path(folders.path()) / ("shell" + std::to_string(index));
            fs::create_directories(folder / "victim");
            panes[index].id = PaneID::random();
            panes[index].kind = SessionKind::localShell();
            panes[index].workingDirectory = folder.string();
        }
        TabModel tab = TabModel::single(panes[0]);
        tab.split(panes[0].id, SplitAxis::horizontal, panes[1], false);
        tab.split(panes[1].id, SplitAxis::horizontal, panes[2], false);
        tab.focusedPane = panes[0].id;
        SheetWindowFixture fixture(std::vector<TabModel>{tab});
        for (const PaneDescriptor& pane : panes)
            ASSERT_TRUE(testing::waitRunning(fixture.app, pane.id));
        fixture.app.broadcast().enable(fixture.state.tabs()[0].id, fixture.state);
        const auto victim = [&](std::size_t index) {
            return fs::exists(fs::path(*panes[index].workingDirectory) / "victim");
        };

        fixture.app.panes().session(panes[0].id)->typeText("rm -rf victim\r");
        ASSERT_TRUE(waitUntil([&] { return fixture.shown<CommandConfirmSheet>() != nullptr; }));
        auto* sheet = fixture.shown<CommandConfirmSheet>();
        EXPECT_EQ(sheet->title()->text(), "Send this command to 2 other sessions?");
        if (approve) {
            QTest::keyClicks(sheet->phraseField(), "run destructive command");
            sheet->runButton()->click();
            EXPECT_TRUE(waitUntil([&] { return !victim(0) && !victim(1) && !victim(2); }));
        } else {
            fixture.press(Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] { return !victim(0); })) << "the source ran its own line";
            // The targets' lines are erased: a harmless line after it runs alone.
            fixture.app.panes().session(panes[0].id)->typeText("echo kept$((5+5))\r");
            for (std::size_t index : {1u, 2u})
                EXPECT_TRUE(
                    waitUntil([&] { return testing::contains(fixture.screen(panes[index].id), "kept10"); }));
            EXPECT_TRUE(victim(1));
            EXPECT_TRUE(victim(2));
        }
        fixture.app.terminateAllSessions();
    }
}

TEST(Sheets, AClipboardWriteShowsItsSourceAndCopiesTheWholeText) {
    auto clipboard = std::make_shared<SystemClipboard>();
    SheetWindowFixture fixture(std::nullopt, clipboard);
    const std::string text(10'000, 'x');
    fixture.state.setSheet(SheetKind{SheetKind::ClipboardWrite{text, "A program"}});
    auto* sheet = fixture.shown<ClipboardWriteSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preview()->text().size(), 4000);
    const QList<QLabel*> labels = sheet->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == "“A program” wants to replace the clipboard";
    }));
    fixture.press(Qt::Key_Return);
    EXPECT_TRUE(fixture.state.sheet()) << "Return does nothing";
    sheet->copyButton()->click();
    EXPECT_EQ(clipboard->text(), text);
    EXPECT_FALSE(fixture.state.sheet());
    fixture.app.terminateAllSessions();
}

Snippet snippet(const std::string& name, const std::string& templateText) {
    Snippet made;
    made.id = Uuid::random();
    made.name = name;
    made.templateText = templateText;
    return made;
}

TEST(Sheets, TheSnippetSheetQuotesWhatIsTypedAndFallsBackToDefaults) {
    struct Case {
        std::string templateText;
        std::map<std::string, QString> typed;
        std::string rendered;
    };
    const std::vector<Case> cases = {
        {"ls {{dir:/tmp}}", {}, "ls /tmp"},
        {"ls {{dir:/tmp}}", {{"dir", "my dir"}}, "ls 'my dir'"},
        {"ls {{dir:/tmp}}", {{"dir", "it's"}}, "ls 'it'\\''s'"},
        {"echo {{x}}", {}, "echo ''"},
        {"echo {{x:a b}}", {}, "echo 'a b'"},
        {"cp {{f}} {{f}}.bak", {{"f", "notes"}}, "cp notes notes.bak"},
        {"uptime", {}, "uptime"},
    };
    SheetWindowFixture fixture;
    test::forEachCase(cases, [&](const Case& c) {
        const Snippet used = snippet("Used", c.templateText);
        fixture.app.state().setSnippets({used});
        fixture.app.requestSnippet(used.id, std::nullopt, fixture.state);
        auto* sheet = fixture.shown<SnippetSheet>();
        ASSERT_NE(sheet, nullptr);
        for (const auto& [name, value] : c.typed) {
            ASSERT_NE(sheet->field(name), nullptr) << name;
            QTest::keyClicks(sheet->field(name), value);
        }
        EXPECT_EQ(sheet->command(), c.rendered);
        EXPECT_EQ(sheet->rendered()->text().toStdString(), c.rendered);
        fixture.press(Qt::Key_Escape);
    });

    // A cleared field gives the default back.
    const Snippet used = snippet("Used", "ls {{dir:/tmp}}");
    fixture.app.state().setSnippets({used});
    fixture.app.requestSnippet(used.id, std::nullopt, fixture.state);
    auto* sheet = fixture.shown<SnippetSheet>();
    QTest::keyClicks(sheet->field("dir"), "x");
    EXPECT_EQ(sheet->command(), "ls x");
    QTest::keyClick(sheet->field("dir"), Qt::Key_Backspace);
    EXPECT_EQ(sheet->command(), "ls /tmp");

    // Deleted meanwhile: it says so, then goes.
    fixture.app.state().setSnippets({});
    const QList<QLabel*> labels = fixture.host().sheet()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == "This snippet no longer exists."; }));
    EXPECT_TRUE(waitUntil([&] { return !fixture.state.sheet(); }));
    fixture.app.terminateAllSessions();
}

// A snippet sheet that was replaced may live on until the event loop deletes it; its snippet deleted
// in that time must not take away the sheet shown after it.
TEST(Sheets, AReplacedSnippetSheetLeavesTheNextSheetAloneWhenItsSnippetGoes) {
    SheetWindowFixture fixture;
    const Snippet used = snippet("Used", "ls {{dir:/tmp}}");
    fixture.app.state().setSnippets({used});
    fixture.app.requestSnippet(used.id, std::nullopt, fixture.state);
    ASSERT_NE(fixture.shown<SnippetSheet>(), nullptr);
    fixture.state.setSheet(SheetKind{SheetKind::SaveWorkspace{}});
    fixture.app.state().setSnippets({});
    QTest::qWait(50);
    ASSERT_TRUE(fixture.state.sheet());
    EXPECT_TRUE(std::holds_alternative<SheetKind::SaveWorkspace>(fixture.state.sheet()->value));
    fixture.app.terminateAllSessions();
}

TEST(Sheets, ASnippetRunsOnlyOnceApprovedAndIsRecordedMasked) {
    struct Case {
        std::string name;
        bool record;
        bool privateMode;
        std::size_t entries;
    };
    const std::vector<Case> cases = {
        {"recording", true, false, 1},
        {"recording off", false, false, 0},
        {"private mode", true, true, 0},
    };
    test::forEachCase(cases, [](const Case& c) {
        SheetWindowFixture fixture;
        AppSettings settings = fixture.app.state().settings();
        settings.recordHistory = c.record;
        settings.privateMode = c.privateMode;
        fixture.app.state().setSettings(settings);
        const Snippet used = snippet(
            "Token",
            "echo ran{{n:$((6+6))}} ghp_abcdefghijklmnopqrstuvwxyz0123456789 >/dev/null; echo ok$((7+7))");
        fixture.app.state().setSnippets({used});
        fixture.app.requestSnippet(used.id, std::nullopt, fixture.state);
        auto* sheet = fixture.shown<SnippetSheet>();
        ASSERT_NE(sheet, nullptr);
        sheet->findChildren<QPushButton*>()[1]->click(); // "Review & Run…"
        EXPECT_FALSE(fixture.state.sheet());
        fixture.scheduler.advance(std::chrono::milliseconds(0));
        auto* confirm = fixture.shown<CommandConfirmSheet>();
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->title()->text(), "Run this snippet?");
        if (QLineEdit* phrase = confirm->phraseField())
            QTest::keyClicks(phrase, phrase->placeholderText());
        confirm->runButton()->click();
        EXPECT_TRUE(waitUntil([&] { return testing::contains(fixture.screen(fixture.first), "ok14"); }));
        const std::vector<HistoryEntry> entries = fixture.app.state().stores().history.entries();
        ASSERT_EQ(entries.size(), c.entries);
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].source, "snippet");
            EXPECT_FALSE(testing::contains(entries[0].command, "ghp_abcdefghijklmnopqrstuvwxyz0123456789"));
        }
        fixture.app.terminateAllSessions();
    });
}

TEST(Sheets, AnInsertedSnippetRunsNothingAndATargetIsNeeded) {
    SheetWindowFixture fixture;
    const fs::path folder = fixture.home();
    const Snippet twoLines = snippet("Two", "touch '" + (folder / "first").string() + "'\ntouch '" +
                                                (folder / "second").string() + "'");
    fixture.app.state().setSnippets({twoLines});
    fixture.app.requestSnippet(twoLines.id, std::nullopt, fixture.state);
    fixture.press(Qt::Key_Return); // "Insert at Prompt"
    EXPECT_FALSE(fixture.state.sheet());
    EXPECT_TRUE(waitUntil([&] { return testing::contains(fixture.screen(fixture.first), "second"); }));
    // The line is erased unrun; once a later line has run, so would have anything before it.
    ASSERT_TRUE(fixture.run(fixture.first,
                            "\x15"
                            "echo done$((8+8))",
                            "done16"));
    EXPECT_FALSE(fs::exists(folder / "first"));
    EXPECT_FALSE(fs::exists(folder / "second"));

    // A run for a pane that no window holds: Review & Run stays, Insert closes without inserting.
    SnippetRun run;
    run.snippetID = twoLines.id;
    run.pane = PaneID::random();
    fixture.state.setSheet(SheetKind{SheetKind::Snippet{run}});
    EXPECT_TRUE(fixture.app.reviewSnippet("uptime", run, fixture.state));
    fixture.scheduler.advance(std::chrono::milliseconds(0));
    EXPECT_FALSE(fixture.state.sheet()) << "no session: nothing to confirm";
    fixture.app.terminateAllSessions();
}

TEST(Sheets, TheHostEditorChecksThePortAndTheHostAndStoresTheHostOnDisk) {
    struct Case {
        QString port;
        std::optional<std::string> error; // none: stored
        std::optional<std::int64_t> stored;
    };
    const std::vector<Case> cases = {
        {" 22 ", std::nullopt, 22},
        {"+22", std::nullopt, 22},
        {"", std::nullopt, std::nullopt},
        {"22a", "The port must be a number.", {}},
        {"2 2", "The port must be a number.", {}},
        {"+", "The port must be a number.", {}},
        {"1234567890123456789012345", "The port must be a number.", {}},
        {"0", "Port 0 is outside 1–65535.", {}},
        {"70000", "Port 70000 is outside 1–65535.", {}},
    };
    test::forEachCase(cases, [](const Case& c) {
        SheetWindowFixture fixture;
        fixture.app.requestHostEditor(std::nullopt, fixture.state);
        auto* sheet = fixture.shown<HostEditorSheet>();
        ASSERT_NE(sheet, nullptr);
        QTest::keyClicks(sheet->field(HostEditorSheet::hostField), " 127.0.0.2 ");
        QTest::keyClicks(sheet->field(HostEditorSheet::portField), c.port);
        fixture.press(Qt::Key_Return);
        if (c.error) {
            EXPECT_EQ(sheet->errorLabel()->text().toStdString(), *c.error);
            EXPECT_TRUE(fixture.state.sheet());
            EXPECT_TRUE(fixture.app.state().manualHosts().empty());
            return;
        }
        EXPECT_FALSE(fixture.state.sheet());
        ASSERT_EQ(fixture.app.state().manualHosts().size(), 1u);
        const SSHHostProfile& host = fixture.app.state().manualHosts()[0];
        EXPECT_EQ(host.host, "127.0.0.2");
        EXPECT_EQ(host.label, " 127.0.0.2 ") << "an empty label takes the host as typed";
        EXPECT_EQ(host.port, c.stored);
        EXPECT_EQ(host.user, std::nullopt);
        EXPECT_TRUE(testing::contains(fileText(fixture.environment.locations.hosts()), "127.0.0.2"));
    });
}

TEST(Sheets, EditingAHostReplacesItAtTheEndAndAnEmptyHostIsRefused) {
    SheetWindowFixture fixture;
    SSHHostProfile first;
    first.id = Uuid::random();
    first.label = "db";
    first.host = "127.0.0.3";
    first.isFavorite = true;
    SSHHostProfile second = first;
    second.id = Uuid::random();
    second.label = "web";
    fixture.app.state().setManualHosts({first, second});
    fixture.app.requestHostEditor(first, fixture.state);
    auto* sheet = fixture.shown<HostEditorSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->field(HostEditorSheet::labelField)->text(), "db");
    QLineEdit* host = sheet->field(HostEditorSheet::hostField);
    host->selectAll();
    QTest::keyClick(host, Qt::Key_Backspace);
    fixture.press(Qt::Key_Return);
    EXPECT_FALSE(sheet->errorLabel()->text().isEmpty()) << "the builder's empty-host sentence";
    QTest::keyClicks(host, "127.0.0.4");
    fixture.press(Qt::Key_Return);
    ASSERT_EQ(fixture.app.state().manualHosts().size(), 2u);
    EXPECT_EQ(fixture.app.state().manualHosts()[0].label, "web");
    EXPECT_EQ(fixture.app.state().manualHosts()[1].id, first.id);
    EXPECT_EQ(fixture.app.state().manualHosts()[1].host, "127.0.0.4");
    EXPECT_FALSE(fixture.app.state().manualHosts()[1].isFavorite);
}

TEST(Sheets, TheHostEditorsProblemGoesOnceTheFieldsNoLongerGiveIt) {
    SheetWindowFixture fixture;
    fixture.app.requestHostEditor(std::nullopt, fixture.state);
    auto* sheet = fixture.shown<HostEditorSheet>();
    ASSERT_NE(sheet, nullptr);
    const QLabel& error = *sheet->errorLabel();
    QLineEdit& host = *sheet->field(HostEditorSheet::hostField);
    QLineEdit& port = *sheet->field(HostEditorSheet::portField);
    struct Step {
        std::string name;
        QLineEdit* field;
        std::function<void(QLineEdit&)> keys;
        bool shown;
    };
    const auto typing = [](const QString& text) {
        return [text](QLineEdit& f) { QTest::keyClicks(&f, text); };
    };
    const auto backspace = [](QLineEdit& f) { QTest::keyClick(&f, Qt::Key_Backspace); };
    const auto save = [&](QLineEdit&) { fixture.press(Qt::Key_Return); };
    const std::vector<Step> steps = {
        {"Save with no host", &host, save, true},
        {"a port that is no number leaves the missing host's problem", &port, typing("22a"), true},
        {"a host takes it away, though the port is still wrong", &host, typing("127.0.0.5"), false},
        {"Save again: the port is no number", &port, save, true},
        {"a host edited leaves the port's problem", &host, backspace, true},
        {"the letter erased takes it away", &port, backspace, false},
        {"a port out of range typed", &port, typing("0000"), false},
        {"Save finds it", &port, save, true},
        {"a letter after it: a problem in other words, not yet shown", &port, typing("x"), false},
    };
    test::forEachCase(steps, [&](const Step& step) {
        step.field->setFocus();
        step.keys(*step.field);
        EXPECT_EQ(error.isVisibleTo(sheet), step.shown) << error.text().toStdString();
    });
}

TEST(Sheets, TheFleetPickerOpensTheTickedHostsInListOrder) {
    SheetWindowFixture fixture;
    std::vector<SSHHostProfile> hosts;
    for (int index = 5; index <= 7; ++index) {
        SSHHostProfile host;
        host.id = Uuid::random();
        host.label = "node " + std::to_string(index);
        host.host = "127.0.0." + std::to_string(index);
        if (index == 6)
            host.group = "racks";
        hosts.push_back(host);
    }
    fixture.app.state().setManualHosts(hosts);
    fixture.app.requestFleetPicker(fixture.state);
    auto* sheet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->emptyNote()->isVisible());
    ASSERT_EQ(sheet->toggles().size(), 3u);
    EXPECT_EQ(sheet->toggles()[1]->text(), "node 6");
    EXPECT_EQ(sheet->toggles()[1]->findChild<QLabel*>()->text(), "racks");
    EXPECT_EQ(sheet->toggles()[0]->findChild<QLabel*>(), nullptr) << "no group, no group label";
    EXPECT_EQ(sheet->openButton()->text(), "Open 0 Sessions");
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    sheet->toggles()[2]->click();
    EXPECT_EQ(sheet->openButton()->text(), "Open 1 Sessions");
    sheet->toggles()[0]->click();
    EXPECT_EQ(sheet->openButton()->text(), "Open 2 Sessions");
    sheet->selectAllButton()->click();
    EXPECT_EQ(sheet->openButton()->text(), "Open 3 Sessions");
    sheet->toggles()[1]->click();

    fixture.press(Qt::Key_Return);
    EXPECT_FALSE(fixture.state.sheet());
    ASSERT_EQ(fixture.app.windows().list().size(), 2u);
    EXPECT_EQ(fixture.state.tabs().size(), 1u) << "the picker's window keeps its tabs";
    std::vector<std::string> opened;
    for (const TabModel& tab : fixture.app.windows().list()[1]->tabs())
        for (const PaneDescriptor& pane : tab.panes)
            if (const auto* ssh = std::get_if<SessionKind::Ssh>(&pane.kind.value))
                opened.push_back(ssh->hostAlias);
    EXPECT_EQ(opened, (std::vector<std::string>{"127.0.0.5", "127.0.0.7"}));
    fixture.app.terminateAllSessions();
}

SSHHostProfile groupedHost(const std::string& label, const std::string& address, const std::string& group) {
    SSHHostProfile host;
    host.id = Uuid::random();
    host.label = label;
    host.host = address;
    host.group = group;
    return host;
}

TEST(Sheets, AmpersandsInHostsAndButtonTitlesShowAsThemselves) {
    SheetWindowFixture fixture;
    fixture.app.state().setManualHosts({groupedHost("R&D box", "127.0.0.9", "lab & test")});
    fixture.app.requestFleetPicker(fixture.state);
    auto* fleet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(fleet, nullptr);
    ASSERT_EQ(fleet->toggles().size(), 1u);
    QCheckBox* toggle = fleet->toggles()[0];
    EXPECT_EQ(testing::shownControlText(toggle->text()), "R&D box");
    EXPECT_FALSE(testing::marksMnemonic(toggle->text()));
    auto* group = toggle->findChild<QLabel*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->text(), "lab & test");
    EXPECT_EQ(group->textFormat(), Qt::PlainText);
    // The group in the secondary style, after the label.
    EXPECT_NE(group->palette().color(QPalette::WindowText), toggle->palette().color(QPalette::WindowText));
    EXPECT_GT(group->x(), toggle->fontMetrics().horizontalAdvance("R&D box"));
    // The whole row ticks the host, the group too.
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(3, group->height() / 2));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(fleet->openButton()->text(), "Open 1 Sessions");
    fixture.press(Qt::Key_Escape);

    const Snippet used = snippet("Used", "uptime");
    fixture.app.state().setSnippets({used});
    fixture.app.requestSnippet(used.id, std::nullopt, fixture.state);
    auto* sheet = fixture.shown<SnippetSheet>();
    ASSERT_NE(sheet, nullptr);
    QStringList shown;
    for (const QPushButton* button : sheet->findChildren<QPushButton*>()) {
        EXPECT_FALSE(testing::marksMnemonic(button->text())) << button->text().toStdString();
        shown << testing::shownControlText(button->text());
    }
    EXPECT_TRUE(shown.contains("Review & Run…")) << shown.join(", ").toStdString();
    fixture.press(Qt::Key_Escape);
    fixture.app.terminateAllSessions();
}

TEST(Sheets, AnEmptyFleetPickerOnlyCancels) {
    SheetWindowFixture fixture;
    fixture.app.requestFleetPicker(fixture.state);
    auto* sheet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->emptyNote()->isVisibleTo(sheet));
    sheet->selectAllButton()->click();
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    fixture.press(Qt::Key_Escape);
    EXPECT_FALSE(fixture.state.sheet());
    EXPECT_EQ(fixture.app.windows().list().size(), 1u);
}

} // namespace
} // namespace ravlen
