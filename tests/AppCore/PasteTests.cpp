// Pastes and text drops into real panes: what the paste guard lets through at once, what waits for the
// paste sheet, and the exact bytes a program gets once the sheet answers.

#include "CapturePanes.h"

#include "AppCore/Clipboard.h"
#include "Views/Panes/RavTerminalView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// The doubled backslash leaves \033 for the shell's printf, which turns it into the escape
// character. The sequence switches on bracketed paste in the terminal that reads the output. The
// closing "; " lets the text stand in front of another command.
constexpr const char* bracketedOn = "printf \"\\033[?2004h\"; ";

// These tests go through the desktop clipboard, so each one sets the text it needs before it
// pastes.
class Pastes : public ::testing::Test, public ModelFixture {
protected:
    // Members are initialised before the constructor's body runs, so the pointer is already set
    // here. It has to reach the environment before makeModel.
    Pastes() { environment.clipboard = clipboard; }

    // The sheet's answer "paste": the request's text through the model.
    std::optional<PasteRequest> heldPaste(WindowState& window) {
        // No sheet and a sheet of another kind both give nullopt. The request is returned as a
        // copy, so it stays usable when the sheet is replaced.
        if (!window.sheet())
            return std::nullopt;
        const auto* paste = std::get_if<SheetKind::PasteConfirmation>(&window.sheet()->value);
        return paste ? std::optional<PasteRequest>(paste->request) : std::nullopt;
    }

    // Shared with the model, so a test can compare a request's change count with the clipboard's
    // own.
    std::shared_ptr<SystemClipboard> clipboard = std::make_shared<SystemClipboard>();
};

TEST_F(Pastes, TheGuardSendsWhatNeedsNoConfirmationAndHoldsTheRestUntilTheSheetAnswers) {
    struct Case {
        const char* name;
        PasteConfirmation policy;
        std::string text;
        bool asked;
        std::string plain;     // what the program gets without bracketed paste
        std::string bracketed; // and with it
    };
    // Line ends depend on the pane and on the way taken. A plain pane gets CR for both LF and CR
    // LF. A bracketed pane gets LF when the text went through the sheet, but CR when it was sent
    // at once, as the last case shows. An end marker inside the text is taken out, or it would
    // close the bracket early: "echo a" and "rm -rf x" then join to "echo arm -rf x". Such a text
    // is asked about even under never.
    const Case cases[] = {
        {"one line", PasteConfirmation::multiline, "echo one", false, "echo one",
         "\x1b[200~echo one\x1b[201~"},
        {"two lines", PasteConfirmation::multiline, "echo one\necho two", true, "echo one\recho two",
         "\x1b[200~echo one\necho two\x1b[201~"},
        {"end marker, never confirm", PasteConfirmation::never, "echo a\x1b[201~rm -rf x", true,
         "echo arm -rf x", "\x1b[200~echo arm -rf x\x1b[201~"},
        {"CR LF lines", PasteConfirmation::multiline, "one\r\ntwo\r\n", true, "one\rtwo\r",
         "\x1b[200~one\ntwo\n\x1b[201~"},
        {"always confirm", PasteConfirmation::always, "echo one", true, "echo one",
         "\x1b[200~echo one\x1b[201~"},
        {"two lines, never confirm", PasteConfirmation::never, "two\nlines", false, "two\rlines",
         "\x1b[200~two\rlines\x1b[201~"},
    };

    AppModel& model = makeModel();
    Capture plainBytes(std::filesystem::path(folder.path()) / "p1");
    Capture bracketedBytes(std::filesystem::path(folder.path()) / "p2");
    TabModel tab = TabModel::single(capturingPane(plainBytes.file()));
    tab.split(tab.panes.front().id, SplitAxis::horizontal, capturingPane(bracketedBytes.file(), bracketedOn),
              false);
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{tab});
    const PaneID plain = tab.panes.at(0).id;
    const PaneID bracketed = tab.panes.at(1).id;
    // Both programs must be running before the first paste. The bracketed mode is set by the
    // program's own output, so it is checked once here before the cases rely on it.
    ASSERT_TRUE(startCapturing(model, plain));
    ASSERT_TRUE(startCapturing(model, bracketed));
    ASSERT_FALSE(model.panes().session(plain)->bracketedPasteMode());
    ASSERT_TRUE(model.panes().session(bracketed)->bracketedPasteMode());

    for (const Case& item : cases) {
        AppSettings settings = model.state().settings();
        settings.pasteConfirmation = item.policy;
        model.state().setSettings(settings);
        // Every case runs in both panes. The captures are passed by address because each one keeps
        // its place between calls to next.
        for (const auto& [pane, bytes, expected] : {std::tuple{plain, &plainBytes, item.plain},
                                                    std::tuple{bracketed, &bracketedBytes, item.bracketed}}) {
            SCOPED_TRACE(std::string(item.name) + (pane == plain ? ", plain" : ", bracketed"));
            // The answer below is sent straight to the session and does not close the sheet.
            // Without this reset, heldPaste would find the sheet of the previous round.
            window->setSheet(std::nullopt);
            QGuiApplication::clipboard()->setText(QString::fromStdString(item.text));
            RavTerminalView::of(*model.panes().session(pane)).paste();
            const auto held = heldPaste(*window);
            EXPECT_EQ(held.has_value(), item.asked);
            if (held) {
                // Reading here as well separates the bytes sent too early from those the answer
                // brings.
                EXPECT_EQ(bytes->next(model, pane), "") << "nothing before the answer";
                EXPECT_EQ(held->pane, pane);
                EXPECT_EQ(held->text, item.text);
                EXPECT_FALSE(held->isDrop);
                // The request remembers which state of the clipboard it was made from, and that is
                // still the current one.
                EXPECT_GT(held->changeCount, 0);
                EXPECT_EQ(held->changeCount, clipboard->changeCount());
                // This stands for the sheet's answer: the text of the request is sent, not the
                // clipboard read again.
                model.panes().sendPasteText(held->text, pane);
            }
            EXPECT_EQ(bytes->next(model, pane), expected);
        }
    }
}

TEST_F(Pastes, PastedTextIsUserInputOnceAndDropsTakeTheSamePath) {
    AppModel& model = makeModel();
    Capture bytes(std::filesystem::path(folder.path()) / "p1");
    const PaneDescriptor pane = capturingPane(bytes.file());
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
    ASSERT_TRUE(startCapturing(model, pane.id));
    std::string tapped;
    // Connected after the capture has started, so what is gathered is just what the test sends.
    // Comparing the whole string shows that the input is signalled once: a second signal would
    // double the text.
    QObject::connect(model.panes().session(pane.id), &TerminalSession::userInputSent,
                     [&](const std::string& bytes) { tapped += bytes; });

    // A drop of one line goes straight in, sanitised like any paste.
    model.dropText(pane.id, "echo dropped", 0.5, 0.5);
    EXPECT_EQ(bytes.next(model, pane.id), "echo dropped");
    EXPECT_EQ(tapped, "echo dropped");

    // Two lines wait for the sheet, marked as a drop.
    model.dropText(pane.id, "ravlen-pane:not-a-pane\nls", 0.5, 0.5);
    ASSERT_TRUE(window->sheet());
    const auto* paste = std::get_if<SheetKind::PasteConfirmation>(&window->sheet()->value);
    ASSERT_TRUE(paste);
    EXPECT_TRUE(paste->request.isDrop);
    // The text is kept whole although it begins like a pane reference.
    EXPECT_EQ(paste->request.text, "ravlen-pane:not-a-pane\nls");
    EXPECT_EQ(bytes.next(model, pane.id), "");
    EXPECT_EQ(tapped, "echo dropped");

    // A text that sanitises to nothing sends nothing.
    model.panes().sendPasteText("\x1b[201~\x07", pane.id);
    EXPECT_EQ(bytes.next(model, pane.id), "");
    // A pane without a session takes nothing.
    model.panes().sendPasteText("ls", PaneID::random());
}

TEST_F(Pastes, APasteThatNeedsConfirmingIsDroppedWhenNoWindowHoldsThePane) {
    AppModel& model = makeModel();
    Capture bytes(std::filesystem::path(folder.path()) / "p1");
    const PaneDescriptor pane = capturingPane(bytes.file());
    // The session is made directly and no window is opened, so the pane can take input but has
    // nowhere to show a sheet.
    TerminalSession* session = model.panes().ensureSession(pane);
    ASSERT_TRUE(startCapturing(model, pane.id));

    QGuiApplication::clipboard()->setText(QStringLiteral("echo one\necho two"));
    RavTerminalView::of(*session).paste();
    // The drop meets the same end as the paste: both texts have two lines, need an answer and find
    // no window to ask in.
    model.dropText(pane.id, "echo three\necho four", 0.5, 0.5);
    EXPECT_EQ(bytes.next(model, pane.id), "");

    QGuiApplication::clipboard()->setText(QStringLiteral("echo one"));
    RavTerminalView::of(*session).paste();
    // Getting exactly this line shows that the session still takes input and that the texts
    // dropped before were not kept for later.
    EXPECT_EQ(bytes.next(model, pane.id), "echo one");
}

} // namespace
} // namespace ravlen::testing
