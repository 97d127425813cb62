// The assistant panel in a real window on the offscreen platform, over a real application model on a
// temporary data folder, talking to a loopback server that the test starts.

#include "AssistantPanelSupport.h"

#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Assistant/RiskBadge.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelPalette.h"
#include "Views/Kit/ElidedLabel.h"
#include "common/CaseTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::AssistantPanelFixture;
using testing::chatAnswer;
using testing::contains;
using testing::localProvider;
using testing::Reply;
using testing::TestHttpServer;
using testing::waitUntil;

// Two different tokens of the same kind, so the preview's count for that kind has to reach 2.
const std::string githubToken = "ghp_" + std::string(36, 'a');
const std::string otherGithubToken = "ghp_" + std::string(36, 'b');
// Three parts joined by dots, the shape of a JWT.
const std::string jwt = "eyJhbGciOi.eyJzdWIiOi.sig-_x";

TEST(AssistantPanel, OffItExplainsItselfAndTheButtonTurnsItOn) {
    // The second argument turns the assistant off before the window opens.
    AssistantPanelFixture fixture(std::nullopt, false);
    AssistantPanelView& panel = *fixture.openPanel();
    EXPECT_EQ(panel.header()->titleLabel()->text(), "Rav Intelligence");
    EXPECT_TRUE(panel.offState()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.body()->isVisibleTo(&panel));
    EXPECT_EQ(panel.offHeading()->text(), "Rav Intelligence is off.");
    EXPECT_TRUE(panel.offLauncher()->isVisibleTo(&panel));

    QTest::mouseClick(panel.enableButton(), Qt::LeftButton);
    EXPECT_TRUE(fixture.model().state().settings().assistantEnabled);
    // The click has changed the setting in the model. The panel swaps its off state for the body
    // when it syncs.
    panel.syncNow();
    EXPECT_FALSE(panel.offState()->isVisibleTo(&panel));
    ASSERT_TRUE(panel.body()->isVisibleTo(&panel));

    // A new window's composing area.
    AssistantBody& body = *panel.body();
    EXPECT_EQ(body.modePicker()->currentText(), "Explain");
    EXPECT_TRUE(body.attachButton(ContextSource::none)->isChecked());
    EXPECT_EQ(body.questionField()->toPlainText(), "");
    EXPECT_EQ(body.questionField()->placeholderText(), "What should be explained?");
    // There is neither a question nor an attached source yet, so there is nothing to preview.
    EXPECT_FALSE(body.previewButton()->isEnabled());
    EXPECT_FALSE(body.clearButton()->isVisibleTo(&panel));
    EXPECT_FALSE(body.launcher()->isVisibleTo(&panel));
}

// The cases run in order on one panel, so each starts from the question and the source the one
// before it left behind.
TEST(AssistantPanel, PreviewIsEnabledByAQuestionOrAnAttachedSource) {
    AssistantPanelFixture fixture;
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    struct Case {
        QString name; // the question typed
        ContextSource source;
        bool enabled;
    };
    // A question of blanks counts as none: it leaves the button off without a source, while an
    // attached source is enough even with blanks or no text.
    const std::vector<Case> cases{
        {"   \t", ContextSource::none, false}, {"  why?", ContextSource::none, true},
        {"", ContextSource::selection, true},  {"   ", ContextSource::screen, true},
        {"", ContextSource::none, false},
    };
    test::forEachCase(cases, [&](const Case& c) {
        QTest::mouseClick(body.attachButton(c.source), Qt::LeftButton);
        AssistantPanelFixture::ask(panel, c.name);
        // Asking with an empty text types nothing and leaves the last question selected, for
        // example "  why?" from the case before. Backspace deletes that selection.
        if (c.name.isEmpty()) {
            QTest::keyClick(body.questionField(), Qt::Key_Backspace);
            panel.syncNow();
        }
        EXPECT_EQ(fixture.assistant().source(), c.source);
        EXPECT_EQ(body.previewButton()->isEnabled(), c.enabled);
    });

    // Each mode has its own placeholder; only the agent workspace shows the launcher.
    for (int index = 0; index < body.modePicker()->count(); ++index) {
        body.modePicker()->setCurrentIndex(index);
        panel.syncNow();
        // The picker's index is taken as the mode itself, so its entries must stand in the order
        // of the enumeration's values.
        const auto mode = static_cast<AIMode>(index);
        EXPECT_EQ(fixture.assistant().mode(), mode);
        EXPECT_EQ(body.questionField()->placeholderText().toStdString(), AssistantTexts::placeholder(mode));
        EXPECT_EQ(body.launcher()->isVisibleTo(&panel), mode == AIMode::agentWorkspace);
    }
}

TEST(AssistantPanel, TheProviderLineAndTheLocalOnlyMark) {
    AssistantPanelFixture fixture;
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    EXPECT_TRUE(body.providerWarning()->isVisibleTo(&panel));
    EXPECT_FALSE(body.providerLine()->isVisibleTo(&panel));
    EXPECT_EQ(body.providerWarning()->text(),
              "No provider configured. Add one in Settings \u203A Intelligence.");
    // A question is needed here, or the preview button would be off and the click would bring no
    // error.
    AssistantPanelFixture::ask(panel, "why");
    AssistantPanelFixture::previewRequest(panel);
    EXPECT_EQ(body.errorLabel()->text(), "Add a provider in Settings \u203A Intelligence first.");

    struct Case {
        std::string name;
        AIProviderConfig provider;
        QString expected;
    };
    // The line shows label, model and host. The port and the path are left out, an IPv6 host keeps
    // its brackets, and an empty model reads "no model set".
    const std::vector<Case> cases{
        {"localhost", localProvider("http://localhost:11434/v1", "", "Local"),
         "Local \u00B7 no model set \u00B7 localhost"},
        {"IPv6", localProvider("http://[::1]:8080/v1", "m-2", "Lab"), "Lab \u00B7 m-2 \u00B7 [::1]"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        fixture.useProvider(c.provider);
        panel.syncNow();
        EXPECT_FALSE(body.providerWarning()->isVisibleTo(&panel));
        EXPECT_TRUE(body.providerLine()->isVisibleTo(&panel));
        EXPECT_EQ(body.providerLine()->fullText(), c.expected);
    });

    EXPECT_FALSE(body.localOnlyMark()->isVisibleTo(&panel));
    // The settings are a copy. The change takes effect once they are set back, and shows in the
    // panel after the sync.
    AppSettings settings = fixture.model().state().settings();
    settings.assistantLocalOnly = true;
    fixture.model().state().setSettings(settings);
    panel.syncNow();
    EXPECT_TRUE(body.localOnlyMark()->isVisibleTo(&panel));
}

// Set RAVLEN_SCREENSHOT_DIR to keep the panel with the error and once its cause went
// (assistant-error-<case>-<shown|gone>.png).
TEST(AssistantPanel, AnErrorGoesWhenTheSettingsTakeItsCauseAwayAndOthersStay) {
    // A host that isn't this computer, so the local-only setting rules it out.
    const AIProviderConfig remote = localProvider("https://api.example.com/v1");
    const auto localOnly = [](AppModel& model, bool on) {
        AppSettings settings = model.state().settings();
        settings.assistantLocalOnly = on;
        model.state().setSettings(settings);
    };
    // `before` sets up the cause ahead of the panel's opening, `change` alters the settings once
    // the error shows, and `stays` says whether the error should outlast that.
    struct Case {
        std::string name;
        std::function<void(AssistantPanelFixture&)> before;
        ContextSource source;
        std::function<void(AssistantPanelFixture&)> change;
        bool stays;
    };
    // The first two errors come from the settings, a missing provider and a remote one under
    // local-only, so changing those settings clears them. The third comes from an empty selection,
    // which a new provider does nothing about. No case sends a request, so the addresses needn't
    // answer.
    const std::vector<Case> cases{
        {"no-provider", [](AssistantPanelFixture&) {}, ContextSource::none,
         [](AssistantPanelFixture& f) { f.useProvider(localProvider("http://127.0.0.1:9/v1")); }, false},
        {"local-only",
         [&](AssistantPanelFixture& f) {
             f.useProvider(remote);
             localOnly(f.model(), true);
         },
         ContextSource::none, [&](AssistantPanelFixture& f) { localOnly(f.model(), false); }, false},
        {"nothing-selected", [&](AssistantPanelFixture& f) { f.useProvider(remote); },
         ContextSource::selection,
         [](AssistantPanelFixture& f) { f.useProvider(localProvider("http://127.0.0.1:9/v1")); }, true},
    };
    const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR");
    test::forEachCase(cases, [&](const Case& c) {
        // A new window and model for each case, so no error carries over into the next.
        AssistantPanelFixture fixture;
        c.before(fixture);
        AssistantPanelView& panel = *fixture.openPanel();
        panel.resize(320, 420);
        AssistantBody& body = *panel.body();
        QTest::mouseClick(body.attachButton(c.source), Qt::LeftButton);
        AssistantPanelFixture::ask(panel, "why");
        AssistantPanelFixture::previewRequest(panel);
        const QLabel& error = *body.errorLabel();
        // The error must be there first, or a check that it is gone would prove nothing.
        ASSERT_TRUE(error.isVisibleTo(&panel));
        // Kept for the failure message, since the label may have changed by then.
        const QString before = error.text();
        const auto picture = [&](const char* step) {
            QCoreApplication::processEvents(); // the panel lays itself out again
            // An unset variable reads as empty, and then no picture is saved.
            if (!folder.isEmpty())
                panel.grab().save(
                    QString::fromLocal8Bit(folder) +
                    QStringLiteral("/assistant-error-%1-%2.png").arg(QString::fromStdString(c.name), step));
        };
        picture("shown");
        c.change(fixture);
        panel.syncNow();
        EXPECT_EQ(error.isVisibleTo(&panel), c.stays) << before.toStdString();
        // The model must agree with the label: an error that was only hidden would still be held
        // there.
        EXPECT_EQ(fixture.assistant().error().has_value(), c.stays);
        picture(c.stays ? "stays" : "gone");
    });
}

TEST(AssistantPanel, TwoWindowsHaveTheirOwnAssistant) {
    AssistantPanelFixture fixture;
    // Both windows belong to one application model, which keeps an assistant for each of them.
    WindowState& second = fixture.window.open();
    AssistantPanelView& first = *fixture.openPanel();
    AssistantPanelView& other = *fixture.openPanel(&second);
    AssistantPanelFixture::ask(first, "only here");
    // The other panel is synced too, so a question that leaked into it would show.
    other.syncNow();
    EXPECT_EQ(fixture.assistant().question(), "only here");
    EXPECT_EQ(fixture.model().assistant(second).question(), "");
    EXPECT_EQ(other.body()->questionField()->toPlainText(), "");

    // The question outlives the panel: hiding the inspector and showing it again keeps it.
    fixture.model().toggleInspector(InspectorKind::assistant, *fixture.state);
    QCoreApplication::processEvents();
    AssistantPanelView& again = *fixture.openPanel();
    EXPECT_EQ(again.body()->questionField()->toPlainText(), "only here");
}

TEST(AssistantPanel, SendsExactlyThePreviewOnceWithSecretsMasked) {
    // The 300 ms delay keeps the request under way while the test looks at the disabled button and
    // tries to send again.
    TestHttpServer server([](const auto&) { return Reply{200, {}, chatAnswer("done"), {}, 300ms}; });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    AssistantPanelFixture::ask(
        panel, QString::fromStdString("why " + githubToken + " and " + otherGithubToken + " with " + jwt));
    AssistantPanelFixture::previewRequest(panel);
    ASSERT_TRUE(fixture.assistant().preview());
    // A copy, because the model's own preview can be gone by the time the request has been
    // answered.
    const ContextPreview preview = *fixture.assistant().preview();
    RequestPreviewView& shown = *body.previewView();
    ASSERT_TRUE(shown.isVisibleTo(&panel));
    EXPECT_EQ(shown.heading()->text(), "THIS WILL BE SENT");
    EXPECT_EQ(shown.destinationLabel()->text(), "127.0.0.1 (this computer)");
    EXPECT_EQ(shown.providerLabel()->text(), "Local");
    EXPECT_EQ(shown.modelLabel()->text(), "model-x");
    EXPECT_EQ(shown.sizeLabel()->text().toStdString(), std::to_string(preview.byteCount) + " bytes");
    // The counts are per kind: two tokens and one JWT were in the question.
    EXPECT_EQ(shown.maskedLabel()->text(), "2\u00D7 github-token, 1\u00D7 jwt");
    // The box shows the very text the preview holds, so what the user reads is what the request
    // carries.
    EXPECT_EQ(shown.payloadBox()->toPlainText().toStdString(), preview.payloadText);
    EXPECT_LE(shown.payloadBox()->height(), RequestPreviewView::payloadHeightLimit);
    // A short payload shows whole, with nothing to scroll.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.payloadBox()->verticalScrollBar()->maximum(), 0) << preview.payloadText;
    EXPECT_TRUE(body.clearButton()->isVisibleTo(&panel));

    // Edited after the preview: not part of the request.
    AssistantPanelFixture::ask(panel, "a later question");
    QTest::mouseClick(shown.sendButton(), Qt::LeftButton);
    panel.syncNow();
    EXPECT_FALSE(shown.sendButton()->isEnabled());
    EXPECT_TRUE(body.progress()->isVisibleTo(&panel));
    // A disabled button ignores the click, so the model's send() is called directly as well.
    // Neither may start a second request.
    QTest::mouseClick(shown.sendButton(), Qt::LeftButton);
    fixture.assistant().send();
    ASSERT_TRUE(fixture.settled());
    panel.syncNow();

    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    // The size shown to the user is the exact size of the body that arrived, with the secrets
    // already replaced.
    EXPECT_EQ(static_cast<std::int64_t>(received[0].body.size()), preview.byteCount);
    EXPECT_EQ(fixture.assistant().requestsSent(), 1);
    // None of the secrets may arrive, and the marker checked below shows that they were replaced,
    // not that the question was lost.
    for (const std::string& secret : {githubToken, otherGithubToken, jwt})
        EXPECT_FALSE(contains(received[0].body, secret)) << secret;
    EXPECT_TRUE(contains(received[0].body, "[REDACTED:github-token]"));
    EXPECT_FALSE(contains(received[0].body, "a later question"));

    // Success takes the preview away. A failed send keeps it.
    EXPECT_FALSE(shown.isVisibleTo(&panel));
    EXPECT_FALSE(body.progress()->isVisibleTo(&panel));
    ASSERT_TRUE(body.answerView()->isVisibleTo(&panel));
    EXPECT_EQ(body.answerView()->answerText()->toPlainText(), "done");
}

TEST(AssistantPanel, AFailedSendKeepsThePreviewWithTheError) {
    // The error's text is taken from the message inside the JSON body and shown behind the status
    // code.
    TestHttpServer server([](const auto&) {
        return Reply{500, {}, R"({"error":{"message":"overloaded"}})"};
    });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    AssistantPanelFixture::askAndSend(panel, "why");
    ASSERT_TRUE(fixture.settled());
    panel.syncNow();
    EXPECT_EQ(body.errorLabel()->text(), "The provider answered 500: overloaded");
    EXPECT_TRUE(body.errorLabel()->isVisibleTo(&panel));
    // The message comes from the server, so any markup in it has to show as plain characters.
    EXPECT_EQ(body.errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(body.previewView()->isVisibleTo(&panel));
    // The button works again after the failure, so the same preview can be sent once more.
    EXPECT_TRUE(body.previewView()->sendButton()->isEnabled());
    EXPECT_EQ(fixture.assistant().requestsSent(), 1);

    // A preview whose provider names no model can be read but not sent.
    fixture.useProvider(localProvider(server.url("/v1"), ""));
    AssistantPanelFixture::previewRequest(panel);
    EXPECT_EQ(body.previewView()->modelLabel()->text(), "\u2014");
    EXPECT_FALSE(body.previewView()->sendButton()->isEnabled());
}

TEST(AssistantPanel, ClearDuringASendLeavesTheRequestToFinish) {
    // Half a second leaves time to press Clear while the request is still under way.
    TestHttpServer server([](const auto&) { return Reply{200, {}, chatAnswer("late answer"), {}, 500ms}; });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    AssistantPanelFixture::askAndSend(panel, "why");
    panel.syncNow();
    // Clear takes away the preview but neither the question nor the running request, so progress
    // stays visible and the answer still arrives.
    QTest::mouseClick(body.clearButton(), Qt::LeftButton);
    panel.syncNow();
    EXPECT_FALSE(fixture.assistant().preview());
    EXPECT_FALSE(body.previewView()->isVisibleTo(&panel));
    EXPECT_TRUE(body.progress()->isVisibleTo(&panel));
    EXPECT_EQ(fixture.assistant().question(), "why");
    ASSERT_TRUE(fixture.settled());
    panel.syncNow();
    EXPECT_EQ(body.answerView()->answerText()->toPlainText(), "late answer");
    EXPECT_EQ(server.received().size(), 1u);
}

// The colour at the middle of the badge's left padding, and whether any pixel of the badge is near `ink`.
struct BadgeLook {
    // Read where the padding has no letter, so it is the badge's background alone.
    QColor fill;
    bool inked = false;
};

// The badge's geometry is used directly as a place in the row's image. That holds while the badge
// is a direct child of the row and the image has one pixel for each unit of the widget.
BadgeLook lookAt(ProposalRow& row) {
    const QImage image = row.grab().toImage();
    const QRect badge = row.badge()->geometry();
    BadgeLook look;
    look.fill = image.pixelColor(badge.left() + 2, badge.center().y());
    const QColor ink = row.badge()->colour();
    // A QRect's bottom and right are the last row and column inside it, so both loops include
    // them.
    for (int y = badge.top(); y <= badge.bottom(); ++y)
        for (int x = badge.left(); x <= badge.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Smoothed letter edges are rarely the exact colour, so each channel may be off by up
            // to 11: with an ink of 40, a pixel of 51 counts and one of 52 doesn't.
            if (std::abs(pixel.red() - ink.red()) < 12 && std::abs(pixel.green() - ink.green()) < 12 &&
                std::abs(pixel.blue() - ink.blue()) < 12)
                look.inked = true;
        }
    return look;
}

// The tolerance is inclusive and applies to each channel alone, which absorbs the rounding of a
// blend: 100 and 103 are near, 100 and 104 are not.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(AssistantPanel, TheAnswerShowsLiterallyWithRowsNoteUsageAndBadges) {
    // In a raw string each "\n" is a backslash and a letter, which the JSON reader turns into a
    // line break. The fenced block then holds two commands, and the tags before it are there to be
    // shown as they stand.
    const std::string content = R"(<b>bold</b> <img src=x> try:\n```bash\nls -la\nrm -rf /\n```\n)";
    TestHttpServer server([&](const auto&) {
        return Reply{
            200, {}, chatAnswer(content, "length", R"({"prompt_tokens":1200,"completion_tokens":85})")};
    });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    AssistantPanelFixture::askAndSend(panel, "list");
    ASSERT_TRUE(fixture.settled());
    panel.syncNow();

    AnswerView& answer = *body.answerView();
    EXPECT_TRUE(answer.answerText()->isReadOnly());
    EXPECT_EQ(answer.answerText()->toPlainText(),
              "<b>bold</b> <img src=x> try:\n```bash\nls -la\nrm -rf /\n```\n");
    EXPECT_TRUE(answer.cutOffLabel()->isVisibleTo(&panel));
    // The finish reason "length" brings this note. An answer that ends with "stop" wouldn't carry
    // it.
    EXPECT_EQ(answer.cutOffLabel()->text(), "The answer was cut off by the output limit.");
    EXPECT_TRUE(answer.proposalsHeading()->isVisibleTo(&panel));
    EXPECT_EQ(answer.proposalsHeading()->text(), "SUGGESTED COMMANDS \u2014 never run automatically");
    EXPECT_EQ(answer.usageLabel()->text(), "1200 tokens in \u00B7 85 out");
    // One row for each line of the fenced block. The checks below index both rows, so the count
    // has to hold first.
    ASSERT_EQ(answer.rows().size(), 2u);
    EXPECT_EQ(answer.rows()[0]->commandLabel()->text(), "ls -la");
    EXPECT_EQ(answer.rows()[0]->commandLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(answer.rows()[0]->badge()->text(), "NO KNOWN RISK");
    EXPECT_EQ(answer.rows()[1]->badge()->text(), "DESTRUCTIVE");
    EXPECT_TRUE(answer.rows()[0]->insertButton()->toolTip().contains("Place at the prompt without running"));
    // "Review & Run…" shows its ampersand rather than underlining the R.
    EXPECT_EQ(answer.rows()[0]->reviewButton()->text(), "Review && Run\u2026");
    // Qt reads a single ampersand as the mark of a shortcut letter and a doubled one as the
    // character itself, so no shortcut is left.
    EXPECT_TRUE(QKeySequence::mnemonic(answer.rows()[0]->reviewButton()->text()).isEmpty());

    // Green and red are terminal colours 2 and 1 on a light theme, the bright 10 and 9 on a dark one.
    for (const AppearanceMode appearance : {AppearanceMode::light, AppearanceMode::dark}) {
        AppSettings settings = fixture.model().state().settings();
        settings.appearance = appearance;
        fixture.model().state().setSettings(settings);
        panel.syncNow();
        // Taken after the new appearance is set, so the expected colours come from the same theme
        // the rows were just drawn with.
        const WindowColours palette = panelPalette(fixture.model().state());
        const bool dark = appearance == AppearanceMode::dark;
        ASSERT_EQ(palette.theme.isDark, dark);
        const QColor rowFill = toQColor(palette.theme.background);
        struct Case {
            std::size_t row;
            QColor colour;
        };
        const std::vector<Case> cases{{0, palette.ansi(dark ? 10 : 2)}, {1, palette.ansi(dark ? 9 : 1)}};
        for (const Case& c : cases) {
            ProposalRow& row = *answer.rows()[c.row];
            EXPECT_EQ(row.badge()->colour(), c.colour);
            const BadgeLook look = lookAt(row);
            // The badge is filled with its colour mixed at 0.2 into the row's background, while
            // its letters carry the full colour.
            EXPECT_TRUE(near(look.fill, blend(rowFill, c.colour, 0.2)))
                << look.fill.name().toStdString() << " for " << c.colour.name().toStdString();
            EXPECT_TRUE(look.inked) << c.colour.name().toStdString();
        }
    }

    // A later redraw keeps the rows (and any selection in them).
    ProposalRow* first = answer.rows()[0];
    panel.syncNow();
    // The same pointer means the row was kept rather than replaced by an equal one.
    EXPECT_EQ(answer.rows()[0], first);
}

} // namespace
} // namespace ravlen

namespace ravlen {
namespace {

TEST(AssistantPanel, ReturnSendsOnlyFromThePanelOutsideTheQuestion) {
    TestHttpServer server([](const auto&) { return Reply{200, {}, chatAnswer("ok")}; });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    AssistantBody& body = *panel.body();
    QWidget& window = testing::WindowFixture::windowOf(*fixture.state);
    window.activateWindow();
    // A widget has the keyboard focus only in the active window, and the rest of this test depends
    // on where the focus is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    AssistantPanelFixture::ask(panel, "why");
    AssistantPanelFixture::previewRequest(panel);
    ASSERT_TRUE(body.previewView()->isVisibleTo(&panel));

    // In the question, Return is a line break.
    body.questionField()->setFocus();
    QTest::keyClick(body.questionField(), Qt::Key_Return);
    panel.syncNow();
    // The key went into the text as a line break and no request left.
    EXPECT_EQ(fixture.assistant().question(), "why\n");
    EXPECT_FALSE(panel.returnSends());

    // In the terminal, Return is the terminal's.
    const PaneID pane = testing::firstPane(*fixture.state);
    fixture.model().panes().startIfNeeded(pane);
    TerminalSession& shell = *fixture.model().panes().session(pane);
    // The shell must be running before text is sent to it.
    ASSERT_TRUE(waitUntil([&] { return shell.status().isRunning(); }));
    RavTerminalView& terminal = RavTerminalView::of(shell);
    terminal.setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.returnSends());
    // Sent without a line break, so the Return key below is what runs it. The echoed command reads
    // typed$((6*7)), and "typed42" can only come from the shell having worked it out.
    shell.send("echo typed$((6*7))");
    QTest::keyClick(&terminal, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return contains(shell.bufferText(), "typed42"); }));
    // Counts the Return in the question as well as the one in the terminal.
    EXPECT_EQ(fixture.assistant().requestsSent(), 0);

    // Elsewhere in the panel, Return presses Send once.
    body.modePicker()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel.returnSends());
    QTest::keyClick(body.modePicker(), Qt::Key_Return);
    ASSERT_TRUE(fixture.settled());
    EXPECT_EQ(fixture.assistant().requestsSent(), 1);
    // The server's count confirms the model's: one key press, one request.
    EXPECT_EQ(server.received().size(), 1u);
}

} // namespace
} // namespace ravlen

namespace ravlen {
namespace {

TEST(AssistantPanel, TheQuestionGrowsFromThreeToEightLinesAndThePayloadStopsAt200) {
    TestHttpServer server([](const auto&) { return testing::Reply{200, {}, chatAnswer("ok")}; });
    AssistantPanelFixture fixture;
    fixture.useProvider(localProvider(server.url("/v1")));
    AssistantPanelView& panel = *fixture.openPanel();
    GrowingTextEdit& field = *panel.body()->questionField();
    // Puts that many short lines in the field and gives its height once the layout has run. The
    // text is set directly rather than typed and stays after the call, so the next step works with
    // the last one.
    const auto heightFor = [&](int lines) {
        QStringList text;
        for (int line = 0; line < lines; ++line)
            text << QStringLiteral("line %1").arg(line);
        AssistantPanelFixture::ask(panel, "");
        field.setPlainText(text.join('\n'));
        QCoreApplication::processEvents();
        return field.height();
    };
    const int one = heightFor(1);
    // One line and three give the same height, so three lines are the least the field takes.
    EXPECT_EQ(heightFor(3), one);
    const int four = heightFor(4);
    EXPECT_GT(four, one);
    const int eight = heightFor(8);
    EXPECT_GT(eight, four);
    // Thirty lines are no taller than eight. The rest is reached by scrolling, which the scroll
    // bar's maximum shows.
    EXPECT_EQ(heightFor(30), eight);
    EXPECT_TRUE(field.verticalScrollBar()->maximum() > 0);

    // Thirty lines of question make a payload taller than its box: it scrolls inside, 200 high.
    AssistantPanelFixture::previewRequest(panel);
    ASSERT_TRUE(fixture.assistant().preview());
    // The box gets its final height from the layout's pending events.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.body()->previewView()->payloadBox()->height(), RequestPreviewView::payloadHeightLimit);
}

} // namespace
} // namespace ravlen
