// The clipboard and the primary selection on a real X server (run by tests/common/with-xvfb), shared
// with other programs: xclip stands for them and xdotool for the user's middle click and keys.

#include "CapturePanes.h"
#include "PaneWindow.h"

#include "AppCore/Clipboard.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Panes/UserInputApplication.h"
#include "common/OffscreenApplication.h"
#include "common/Xdotool.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using test::xdotool;

// xclip owning a selection with the given text until it is stopped.
class SelectionOwner {
public:
    SelectionOwner(const QString& selection, const QByteArray& text) {
        process_.start("xclip", {"-quiet", "-selection", selection, "-i"});
        process_.waitForStarted(5000);
        process_.write(text);
        process_.closeWriteChannel();
    }
    ~SelectionOwner() {
        process_.kill();
        process_.waitForFinished(2000);
    }

private:
    QProcess process_;
};

class X11Clipboard : public ::testing::Test, public ModelFixture {
protected:
    X11Clipboard() { environment.clipboard = clipboard; }
    std::shared_ptr<SystemClipboard> clipboard = std::make_shared<SystemClipboard>();
};

// Shift+Insert is the keyboard's middle click, as in every Linux terminal.
TEST_F(X11Clipboard, AMiddleClickAndShiftInsertPasteThePrimarySelectionThroughTheGuard) {
    AppModel& model = makeModel();
    Capture bytes(std::filesystem::path(folder.path()) / "p1");
    const PaneDescriptor pane = capturingPane(bytes.file());
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
    PaneWindow shown(model, pane.id);
    ASSERT_TRUE(shown.ready());
    ASSERT_TRUE(startCapturing(model, pane.id));
    struct Gesture {
        const char* name;
        QStringList xdotool;
    };
    const Gesture gestures[] = {
        {"a middle click",
         {"mousemove", "--window", QString::number(shown.host.winId()), "200", "150", "click", "2"}},
        {"Shift+Insert", {"key", "shift+Insert"}},
    };
    struct Case {
        const char* name;
        QByteArray selection;
        bool held;
        std::string received; // at once, or once the held paste is approved
    };
    const Case cases[] = {
        {"two lines", "echo one\necho two\n", true, "echo one\recho two\r"},
        {"one line", "echo three", false, "echo three"},
    };
    for (const Gesture& gesture : gestures) {
        for (const Case& item : cases) {
            SCOPED_TRACE(std::string(item.name) + " pasted with " + gesture.name);
            window->setSheet(std::nullopt);
            SelectionOwner owner("primary", item.selection);
            ASSERT_TRUE(waitUntil([&] {
                return QGuiApplication::clipboard()->text(QClipboard::Selection).toUtf8() == item.selection;
            }));
            ASSERT_TRUE(xdotool(gesture.xdotool));
            if (item.held) {
                ASSERT_TRUE(waitUntil([&] { return window->sheet().has_value(); }));
                const auto* paste = std::get_if<SheetKind::PasteConfirmation>(&window->sheet()->value);
                ASSERT_TRUE(paste);
                EXPECT_EQ(paste->request.text, item.selection.toStdString());
                EXPECT_EQ(paste->request.pane, pane.id);
                EXPECT_EQ(bytes.next(model, pane.id), "");
                // Selecting something else meanwhile changes the selection, not what the approval pastes.
                SelectionOwner newer("primary", "rm -rf ~\n");
                ASSERT_TRUE(waitUntil([&] {
                    return QGuiApplication::clipboard()->text(QClipboard::Selection) == "rm -rf ~\n";
                }));
                model.panes().session(pane.id)->sendHeldPaste(item.selection.toStdString());
                EXPECT_EQ(bytes.next(model, pane.id), item.received);
            } else {
                ASSERT_TRUE(waitUntil([&] { return fileText(bytes.file()).ends_with(item.received); }));
                EXPECT_FALSE(window->sheet());
                EXPECT_EQ(bytes.next(model, pane.id), item.received);
            }
        }
    }
}

TEST_F(X11Clipboard, AnAllowedProgramWriteIsOnTheClipboardForOtherPrograms) {
    AppModel& model = makeModel();
    AppSettings settings = model.state().settings();
    settings.clipboardWrite = ClipboardAccess::allow;
    model.state().setSettings(settings);
    Capture bytes(std::filesystem::path(folder.path()) / "p1");
    // "copied by a program", base64-encoded.
    const PaneDescriptor pane =
        capturingPane(bytes.file(), "printf \"\\033]52;c;Y29waWVkIGJ5IGEgcHJvZ3JhbQ==\\a\"; ");
    model.panes().ensureSession(pane);
    const auto before = clipboard->changeCount();
    ASSERT_TRUE(startCapturing(model, pane.id));
    EXPECT_GT(clipboard->changeCount(), before);
    // Read while the event loop runs: the clipboard's owner answers xclip from there.
    QProcess reader;
    reader.start("xclip", {"-o", "-selection", "clipboard"});
    ASSERT_TRUE(waitUntil([&] { return reader.state() == QProcess::NotRunning; }));
    EXPECT_EQ(reader.readAllStandardOutput(), "copied by a program");
}

TEST_F(X11Clipboard, ACopyInAnotherProgramRaisesTheChangeCount) {
    const auto before = clipboard->changeCount();
    SelectionOwner owner("clipboard", "copied elsewhere");
    ASSERT_TRUE(waitUntil([&] { return clipboard->changeCount() > before; }));
    EXPECT_EQ(clipboard->text(), "copied elsewhere");
}

} // namespace
} // namespace ravlen::testing

int main(int argc, char** argv) {
    // On the X server the wrapper started, not offscreen.
    return ravlen::test::runOnPlatform<ravlen::UserInputApplication>(argc, argv);
}
