// The hosts and snippets panels in the running window on a real X server, driven with real keys and
// clicks through xdotool: the snippet editor's Return and Escape from every field, and a host's context
// menu. With RAVLEN_PANEL_SCREENSHOTS naming a folder, each panel is also grabbed there.

#include "HostsPanelSupport.h"
#include "SnippetsPanelSupport.h"

#include "Panels/Kit/PanelHeader.h"
#include "Panels/PanelFactory.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/IconButton.h"
#include "common/LoopbackSshd.h"
#include "common/OffscreenApplication.h"
#include "common/Xdotool.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ravlen {
namespace {

using test::xdotool;
using testing::waitUntil;
using testing::WindowFixture;

// Brings up a window with one panel open and records in `ready` whether every step worked, because
// gtest's ASSERT macros return from the enclosing function and cannot be used in a constructor. A
// test must assert `ready` before it dereferences `panel()`, which may still be null after a
// failed start.
struct RunningWindow {
    explicit RunningWindow(InspectorKind shown, std::function<void(AppModel&)> prepare = {}) : kind(shown) {
        PanelFactory::install();
        fixture.appActive = true;
        fixture.makeModel();
        // Runs before the window is opened, so hosts and snippets set here are already in the
        // model when the panel is built.
        if (prepare)
            prepare(*fixture.model);
        state = &fixture.open();
        model = fixture.model.get();
        window = &WindowFixture::windowOf(*state);
        window->setGeometry(120, 80, 1100, 720);
        ready = waitUntil([this] { return window->isVisible() && window->windowHandle()->isExposed(); });
        window->activateWindow();
        ready = ready && waitUntil([this] { return window->isActiveWindow(); });
        model->toggleInspector(kind, *state);
        ready = ready && waitUntil([this] { return panel() != nullptr && panel()->isVisible(); });
        // Has to come last in the chain: `clicksArrive()` dereferences `panel()`, and the short
        // circuit skips it when an earlier wait failed.
        ready = ready && clicksArrive();
    }

    // The first click on a freshly mapped window can be lost on its way from the X server, so the panel's
    // header is clicked (it does nothing) until one arrives, a few times at most. The pointer then rests on
    // the window, so the window manager leaves it the keyboard.
    bool clicksArrive() {
        // Watches for the button release, the second half of a click, so a whole click has gone
        // through once `seen` is set. Returning false lets the event travel on to the label as
        // usual.
        struct PressSeen final : QObject {
            bool eventFilter(QObject*, QEvent* event) override {
                seen = seen || event->type() == QEvent::MouseButtonRelease;
                return false;
            }
            bool seen = false;
        } press;
        QWidget* header = panel()->findChild<PanelHeader*>()->titleLabel();
        header->installEventFilter(&press);
        // Makes at most five clicks, each with up to 500 ms to arrive, so a dead pointer costs
        // about 2.5 seconds. The result of the wait is not needed, as the loop condition reads
        // `seen` again.
        for (int attempt = 0; attempt < 5 && !press.seen; ++attempt) {
            if (!xdotool(test::click(centreOf(*header))))
                return false;
            waitUntil([&] { return press.seen; }, std::chrono::milliseconds(500));
        }
        header->removeEventFilter(&press);
        return press.seen;
    }

    // Looks the panel up by object name on each call instead of keeping a pointer. Gives null
    // while the card has no content or the content has no child of that name. A kind other than
    // hosts is looked up as the snippets panel.
    QWidget* panel() const {
        QWidget* content = WindowFixture::rootOf(*state).inspectorCard()->content();
        return content ? content->findChild<QWidget*>(kind == InspectorKind::hosts ? "HostsPanel"
                                                                                   : "SnippetsPanel")
                       : nullptr;
    }
    // Screen coordinates, since xdotool moves the real pointer and knows nothing of widgets.
    static QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }

    void screenshot(const std::string& name) const {
        if (const char* folder = std::getenv("RAVLEN_PANEL_SCREENSHOTS")) {
            // Keeps the event loop running for a moment, so pending painting can finish before the
            // grab.
            QTest::qWait(300);
            const QString file = QString::fromLocal8Bit(folder) + "/" + QString::fromStdString(name) + ".png";
            // Grabs the whole screen and cuts out the window's frame. A popup menu is a window of
            // its own and would be absent from a grab of this window alone.
            EXPECT_TRUE(
                QGuiApplication::primaryScreen()->grabWindow(0).copy(window->frameGeometry()).save(file));
        }
    }

    InspectorKind kind;
    WindowFixture fixture;
    // These three pointers are borrowed from the fixture, which has to outlive their use.
    WindowState* state = nullptr;
    AppModel* model = nullptr;
    RavWindow* window = nullptr;
    bool ready = false;
};

// All cases run on the same stored snippet in one window, so each starts from what the one before
// it saved, and the expected values add up.
TEST(PanelsSystem, TheSnippetEditorSavesOnReturnFromEveryFieldAndCancelsOnEscape) {
    Snippet stored = testing::makeSnippet("disk", "df -h");
    RunningWindow running(InspectorKind::snippets,
                          [&](AppModel& model) { model.state().setSnippets({stored}); });
    ASSERT_TRUE(running.ready);
    // The cast holds because the window was opened with the snippets kind, which makes `panel()`
    // search for that panel's name.
    auto& panel = static_cast<SnippetsPanelView&>(*running.panel());
    AppModel& model = *running.model;

    struct Case {
        std::string name;
        std::function<QWidget*(SnippetEditor&)> field;
        std::string key;
        std::string expectedName, expectedCommand, expectedNote;
    };
    // The order matters. The name becomes "disk x", then the command "df -h x", then the note "
    // x". The last case types another " x" into the command and expects "df -h x" still, not "df
    // -h x x".
    const Case cases[] = {
        {"Return in the name", [](SnippetEditor& e) -> QWidget* { return e.nameField(); }, "Return", "disk x",
         "df -h", ""},
        {"Return in the command", [](SnippetEditor& e) -> QWidget* { return e.commandField(); }, "Return",
         "disk x", "df -h x", ""},
        {"Return in the note", [](SnippetEditor& e) -> QWidget* { return e.noteField(); }, "Return", "disk x",
         "df -h x", " x"},
        {"Escape in the command", [](SnippetEditor& e) -> QWidget* { return e.commandField(); }, "Escape",
         "disk x", "df -h x", " x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(panel.rows().size(), 1u);
        ASSERT_TRUE(xdotool(test::click(RunningWindow::centreOf(*panel.rows().front()->editButton()))));
        ASSERT_TRUE(waitUntil([&] { return panel.editor() != nullptr && panel.editor()->isVisible(); }));
        QWidget* field = c.field(*panel.editor());
        ASSERT_TRUE(xdotool(test::click(RunningWindow::centreOf(*field))));
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
        // End puts the caret behind the existing text first, as the click on the field's centre
        // may have left it anywhere.
        ASSERT_TRUE(xdotool({"key", "End", "type", "--delay", "30", " x"}));
        // Proves that typing has reached the editor before the closing key is sent. Without it,
        // the Escape case could pass with nothing to discard.
        ASSERT_TRUE(waitUntil([&] { return panel.editor()->edited() != model.state().snippets().front(); }));
        if (c.name == "Return in the name")
            running.screenshot("snippet-editor");
        ASSERT_TRUE(xdotool({"key", QString::fromStdString(c.key)}));
        // The model is read only once the editor has gone, since xdotool's keys are handled some
        // time after the command returns.
        ASSERT_TRUE(waitUntil([&] { return panel.editor() == nullptr; }));
        const Snippet& now = model.state().snippets().front();
        EXPECT_EQ(now.name, c.expectedName);
        EXPECT_EQ(now.templateText, c.expectedCommand);
        EXPECT_EQ(now.note, c.expectedNote);
    }
    // Loads the snippets from the store again, so the saves are checked there and not just in the
    // model.
    EXPECT_EQ(model.state().stores().snippets.load().value()->front(), model.state().snippets().front());
    model.terminateAllSessions();
}

TEST(PanelsSystem, AHostsContextMenuOpensUnderThePointerAndConnects) {
    // Nothing listens on the port: the ssh the new tab starts fails at once, with no name looked up.
    SSHHostProfile saved = testing::savedHost("Build box", "127.0.0.1", "lab");
    saved.port = test::freeLoopbackPort();
    RunningWindow running(InspectorKind::hosts,
                          [&](AppModel& model) { model.state().setManualHosts({saved}); });
    ASSERT_TRUE(running.ready);
    auto& panel = static_cast<HostsPanelView&>(*running.panel());
    ASSERT_EQ(panel.rows().size(), 1u);
    HostRow& row = *panel.rows().front();

    // Button 3 is the right mouse button.
    ASSERT_TRUE(xdotool(test::click(RunningWindow::centreOf(*row.labelLabel()), 3)));
    QMenu* menu = nullptr;
    // The menu is found as the application's active popup, and the lambda leaves it in `menu` for
    // the code below.
    ASSERT_TRUE(waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr && menu->isVisible();
    }));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    // Compares the complete list, so an added, missing or reordered entry fails, separators
    // included.
    EXPECT_EQ(texts,
              (QStringList{"Connect in New Tab", "Open SFTP in New Tab", "---", "Edit\u2026", "Delete"}));
    running.screenshot("host-context-menu");

    QAction* connectAction = menu->actions().front();
    // An action's geometry is relative to the menu, so its centre is mapped to the screen before
    // the click.
    ASSERT_TRUE(xdotool(test::click(menu->mapToGlobal(menu->actionGeometry(connectAction).center()))));
    // The window's first tab plus the one that connecting adds.
    ASSERT_TRUE(waitUntil([&] { return running.state->tabs().size() == 2; }));
    EXPECT_EQ(running.model->paneTitle(*running.state->focusedPane()), "Build box");
    running.model->terminateAllSessions();
}

TEST(PanelsSystem, ScreenshotsOfBothPanels) {
    if (std::getenv("RAVLEN_PANEL_SCREENSHOTS") == nullptr)
        GTEST_SKIP() << "set RAVLEN_PANEL_SCREENSHOTS to a folder to grab the panels";
    // Shared by both windows below. The names and the command with markup in them let the pictures
    // show whether they are drawn as plain text.
    const auto prepare = [](AppModel& model) {
        SSHHostProfile web = testing::savedHost("web-1", "127.0.0.1", "Production");
        web.user = "deploy";
        web.port = 2222;
        web.proxyJump = "bastion";
        SSHHostProfile star = testing::savedHost("<b>x</b>", "10.0.0.7");
        star.isFavorite = true;
        model.state().setManualHosts({web, star, testing::savedHost("nas", "192.168.1.20")});
        Snippet tail = testing::makeSnippet("Follow a log", "tail -n {{lines:200}} -f {{file}}", true);
        model.state().setSnippets({tail, testing::makeSnippet("Disk usage", "df -h"),
                                   testing::makeSnippet("<b>x</b>", "echo '<i>plain</i>'")});
        AppSettings settings = model.state().settings();
        settings.recordHistory = true;
        model.state().setSettings(settings);
        const SystemTime date = *parseIso8601("2026-11-01T15:04:00Z");
        for (const char* command : {"git status", "ls -la /var/log", "kubectl get pods -A"})
            model.state().stores().history.append(HistoryEntry{date, command, {}, {}, "snippet"}, true, false,
                                                  [](const std::string& text) { return text; });
    };
    {
        // Each window lives in its own block, so the first is destroyed before the second opens.
        RunningWindow running(InspectorKind::hosts, prepare);
        ASSERT_TRUE(running.ready);
        auto& panel = static_cast<HostsPanelView&>(*running.panel());
        // Waits for the known hosts check to end, so the picture does not catch the panel halfway
        // through it.
        ASSERT_TRUE(waitUntil([&] { return !panel.isCheckingKnownHosts(); }));
        running.screenshot("hosts-panel");
        running.model->terminateAllSessions();
    }
    {
        RunningWindow running(InspectorKind::snippets, prepare);
        ASSERT_TRUE(running.ready);
        running.screenshot("snippets-panel");
        running.model->terminateAllSessions();
    }
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    // On the X server the wrapper started, not offscreen.
    return ravlen::test::runOnPlatform<QApplication>(argc, argv);
}
