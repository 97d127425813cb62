// The running application on a real X server with openbox and a private session bus (run by
// tests/common/with-xvfb under dbus-run-session): keys typed with xdotool as a user types them, panes
// running bash, and a second launch of the real `ravlen` program.

#include "App/AppDelegate.h"
#include "App/LaunchOptions.h"
#include "App/SingleInstance.h"
#include "AppCore/AppModel.h"
#include "AppCore/AssistantModel.h"
#include "AppCore/SheetKind.h"
#include "Panels/Assistant/AnswerView.h"
#include "Panels/Assistant/AssistantBody.h"
#include "Panels/Assistant/AssistantPanelView.h"
#include "Panels/Assistant/RequestPreviewView.h"
#include "Panels/Kit/GrowingTextEdit.h"
#include "SettingsWindow/SettingsView.h"
#include "SettingsWindow/ShortcutSettings.h"
#include "Views/Palette/CommandPaletteView.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Panes/UserInputApplication.h"
#include "Views/Root/PaletteOverlay.h"
#include "Views/Root/WindowRootView.h"
#include "Views/StatusBar/StatusBarView.h"
#include "Views/Window/RavWindow.h"
#include "Views/Workspace/WorkspaceWindowController.h"
#include "common/OffscreenApplication.h"
#include "common/SessionTestSupport.h"
#include "common/TemporaryDirectory.h"
#include "common/TestHttpServer.h"
#include "common/WaitUntil.h"
#include "common/Xdotool.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>

namespace ravlen {
namespace {

using test::waitUntil;
using test::xdotool;
using testing::contains;
using testing::occurrences;

constexpr auto patience = std::chrono::seconds(20);

// Ravlen with its own data folder, panes running bash with a plain prompt and a readline whose
// word motions are spelled out, and its windows on the X server.
struct RunningApp {
    // `adjust` changes the launch options before the launch.
    explicit RunningApp(const std::function<void(RunningApp&)>& adjust = {}) {
        const auto home = folder / "home";
        std::filesystem::create_directories(home);
        std::ofstream(home / ".bashrc") << "PS1='rv> '\nunset PROMPT_COMMAND\n";
        // What Ctrl+Left and Ctrl+Right send (xterm's CSI 1;5 D and C), as Debian's /etc/inputrc says.
        std::ofstream(home / "inputrc") << "\"\\e[1;5D\": backward-word\n\"\\e[1;5C\": forward-word\n";
        qputenv("HOME", QByteArray::fromStdString(home.string()));
        qputenv("INPUTRC", QByteArray::fromStdString((home / "inputrc").string()));
        const auto data = folder / "data";
        std::filesystem::create_directories(data);
        std::filesystem::permissions(data, std::filesystem::perms::owner_all);
        std::ofstream(data / "settings.json")
            << R"({"payload": {"shellPath": "/bin/bash", "loginShell": false}, "schemaVersion": 1})";
        options.dataDir = data.string();
        options.fresh = true;
        if (adjust)
            adjust(*this);
        delegate = std::make_unique<AppDelegate>(options);
        delegate->launch();
    }

    AppModel& model() const { return *delegate->model(); }
    WindowState& window(std::size_t index = 0) const { return *model().windows().list().at(index); }
    static QWidget* widgetOf(const WindowState& state) {
        auto* controller = dynamic_cast<WorkspaceWindowController*>(state.controller());
        return controller ? controller->window() : nullptr;
    }
    std::size_t paneCount(std::size_t window = 0) const {
        const TabModel* tab = this->window(window).selectedTab();
        return tab ? tab->layout.paneCount() : 0;
    }
    TerminalSession* focusedSession() const {
        const auto pane = window().focusedPane();
        return pane ? model().panes().session(*pane) : nullptr;
    }

    // The window shown, active and holding the keyboard, and its focused shell at its prompt.
    bool ready() const {
        QWidget* widget = widgetOf(window());
        if (!waitUntil([&] { return widget->isVisible() && widget->windowHandle()->isExposed(); }, patience))
            return false;
        xdotool({"windowactivate", "--sync", QString::number(widget->winId())});
        return waitUntil([&] { return widget->isActiveWindow(); }, patience) && atPrompt(1);
    }
    // The focused shell has shown at least `prompts` prompts, so readline is reading the keyboard.
    bool atPrompt(int prompts) const {
        return waitUntil(
            [&] {
                const TerminalSession* session = focusedSession();
                return session && occurrences(session->bufferText(), "rv>") >= prompts;
            },
            patience);
    }
    bool keys(const QStringList& chords) const {
        QStringList arguments{"key", "--clearmodifiers", "--delay", "60"};
        return xdotool(arguments + chords);
    }
    bool type(const QString& text) const { return xdotool({"type", "--delay", "30", text}); }
    std::string fileText(const std::string& name) const {
        std::ifstream in(folder / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool waitForFile(const std::string& name, const std::string& text) const {
        return waitUntil([&] { return fileText(name) == text; }, patience);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // The working folders of every window's panes, window by window.
    std::vector<std::string> windowFolders() const {
        std::vector<std::string> folders;
        for (const WindowState* window : model().windows().list()) {
            for (const TabModel& tab : window->tabs()) {
                for (const PaneDescriptor& pane : tab.panes)
                    folders.push_back(pane.workingDirectory.value_or(""));
            }
        }
        return folders;
    }

    test::TemporaryDirectory folder;
    LaunchOptions options;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(Desktop, ChordsReachTheApplicationAndLineEditingReachesTheShell) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    QWidget* widget = RunningApp::widgetOf(app.window());

    // Ctrl+Shift+T opens a tab and leaves the line being typed alone.
    ASSERT_TRUE(app.type("echo ab"));
    ASSERT_TRUE(app.keys({"ctrl+shift+t"}));
    ASSERT_TRUE(waitUntil([&] { return app.window().tabs().size() == 2; }, patience));
    ASSERT_TRUE(app.keys({"ctrl+Prior"})); // Ctrl+PageUp: back to the first tab
    ASSERT_TRUE(
        waitUntil([&] { return app.window().selectedTabID() == app.window().tabs()[0].id; }, patience));
    ASSERT_TRUE(app.type("c >" + QString::fromStdString(app.path("tab"))));
    ASSERT_TRUE(app.keys({"Return"}));
    EXPECT_TRUE(app.waitForFile("tab", "abc\n")) << app.fileText("tab");

    // The split chords split, and the window stays on screen (Super+D would show the desktop).
    ASSERT_TRUE(app.atPrompt(2));
    ASSERT_TRUE(app.keys({"ctrl+shift+d"}));
    ASSERT_TRUE(waitUntil([&] { return app.paneCount() == 2; }, patience));
    ASSERT_TRUE(app.keys({"ctrl+alt+shift+d"}));
    ASSERT_TRUE(waitUntil([&] { return app.paneCount() == 3; }, patience));
    EXPECT_TRUE(widget->isVisible() && !widget->isMinimized() && widget->windowHandle()->isExposed());

    // Ctrl+A, Ctrl+E, Ctrl+W, Alt+B, Alt+F and Ctrl+Left edit the line in readline.
    ASSERT_TRUE(app.atPrompt(1));
    ASSERT_TRUE(app.type("cho alpha beta gamma"));
    ASSERT_TRUE(app.keys({"ctrl+a"}));
    ASSERT_TRUE(app.type("e"));
    ASSERT_TRUE(app.keys({"ctrl+e", "ctrl+w"}));
    ASSERT_TRUE(app.type("delta"));
    ASSERT_TRUE(app.keys({"alt+b"}));
    ASSERT_TRUE(app.type("X"));
    ASSERT_TRUE(app.keys({"ctrl+Left"}));
    ASSERT_TRUE(app.type("Y"));
    ASSERT_TRUE(app.keys({"alt+f"}));
    ASSERT_TRUE(app.type("Z >" + QString::fromStdString(app.path("line"))));
    ASSERT_TRUE(app.keys({"Return"}));
    EXPECT_TRUE(app.waitForFile("line", "alpha beta YXdeltaZ\n")) << app.fileText("line");
}

TEST(Desktop, ThirtySplitsStopAtTheFloorAndEveryPaneRunsItsShell) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    for (int split = 0; split < 30; ++split) {
        const std::size_t before = app.paneCount();
        app.window().setBanner(std::nullopt);
        ASSERT_TRUE(app.keys({split % 2 == 0 ? "ctrl+shift+d" : "ctrl+alt+shift+d"}));
        // Either the pane splits or the window says why not.
        ASSERT_TRUE(waitUntil(
            [&] { return app.paneCount() == before + 1 || app.window().banner().has_value(); }, patience))
            << "split " << split;
    }
    const std::size_t panes = app.paneCount();
    EXPECT_LT(panes, 31u);
    EXPECT_GE(panes, 4u);
    ASSERT_TRUE(app.window().banner().has_value());
    EXPECT_EQ(app.window().banner()->text, "This pane is too small to split: a terminal would not fit.");
    const TabModel& tab = *app.window().selectedTab();
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(tab.panes.begin(), tab.panes.end(), [&](const PaneDescriptor& pane) {
                const TerminalSession* session = app.model().panes().session(pane.id);
                return session && session->status().isRunning() && contains(session->bufferText(), "rv>");
            });
        },
        patience))
        << panes << " panes";
}

TEST(Desktop, AfterAClipboardQuestionTheSplitPaneWithTheRingTakesTheTyping) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    // A program asks to set the clipboard; the window asks the user, who declines from the keyboard.
    ASSERT_TRUE(app.type(R"(printf '\e]52;c;cmluZw==\a')"));
    ASSERT_TRUE(app.keys({"Return"}));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto& sheet = app.window().sheet();
            return sheet && std::holds_alternative<SheetKind::ClipboardWrite>(sheet->value);
        },
        patience));
    // The pane splits while the question is still open (the sheet holds the keyboard, so not from a
    // chord), then the user declines.
    const PaneID first = *app.window().focusedPane();
    app.model().perform(AppAction::splitRight, &app.window());
    ASSERT_TRUE(waitUntil([&] { return app.paneCount() == 2; }, patience));
    const PaneID second = *app.window().focusedPane();
    ASSERT_NE(second, first);
    ASSERT_TRUE(app.keys({"Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !app.window().sheet(); }, patience));
    ASSERT_TRUE(app.atPrompt(1));
    ASSERT_TRUE(app.type("echo ring >" + QString::fromStdString(app.path("ring"))));
    ASSERT_TRUE(app.keys({"Return"}));
    EXPECT_TRUE(app.waitForFile("ring", "ring\n")) << app.fileText("ring");
    EXPECT_TRUE(contains(app.model().panes().session(second)->bufferText(), "echo ring"));
    EXPECT_FALSE(contains(app.model().panes().session(first)->bufferText(), "echo ring"));
}

TEST(Desktop, ASecondLaunchBringsBackMinimisedWindowsAndRaisesTheMostRecent) {
    RunningApp app;
    SingleInstance instance;
    ASSERT_TRUE(instance.claim(SingleInstance::busName(*app.options.dataDir, false)));
    instance.onActivate = [&] { app.delegate->reopen(); };
    ASSERT_TRUE(app.ready());
    app.model().perform(AppAction::newWindow);
    ASSERT_EQ(app.model().windows().list().size(), 2u);
    QWidget* first = RunningApp::widgetOf(app.window(0));
    QWidget* second = RunningApp::widgetOf(app.window(1));
    ASSERT_TRUE(waitUntil([&] { return second->isActiveWindow(); }, patience));

    app.delegate->minimiseAll();
    ASSERT_TRUE(
        waitUntil([&] { return !first->windowHandle()->isExposed() && !second->windowHandle()->isExposed(); },
                  patience));

    QProcess launch;
    launch.start(QString::fromUtf8(RAVLEN_BINARY),
                 {"-RavlenDataDir", QString::fromStdString(*app.options.dataDir)});
    ASSERT_TRUE(waitUntil([&] { return launch.state() == QProcess::NotRunning; }, patience));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            return first->windowHandle()->isExposed() && second->windowHandle()->isExposed() &&
                   !first->isMinimized() && !second->isMinimized();
        },
        patience));
    EXPECT_TRUE(waitUntil([&] { return second->isActiveWindow(); }, patience));
}

// `ravlen --new-window FOLDER` asks for one window, in that folder: from the first launch, and from a
// later launch of the real program handed to the running one.
TEST(Desktop, NewWindowWithAFolderOpensOneWindowThereAtLaunchAndWhenHandedOver) {
    std::string alpha;
    RunningApp app([&](RunningApp& launching) {
        alpha = launching.path("alpha");
        std::filesystem::create_directories(alpha);
        launching.options.folders = {alpha};
        launching.options.newWindow = true;
    });
    SingleInstance instance;
    ASSERT_TRUE(instance.claim(SingleInstance::busName(*app.options.dataDir, false)));
    app.delegate->answerHandOvers(instance);
    ASSERT_TRUE(app.ready());
    EXPECT_EQ(app.windowFolders(), std::vector<std::string>{alpha});

    const std::string beta = app.path("beta");
    std::filesystem::create_directories(beta);
    QProcess launch;
    launch.start(QString::fromUtf8(RAVLEN_BINARY),
                 {"-RavlenDataDir", QString::fromStdString(*app.options.dataDir), "--new-window",
                  QString::fromStdString(beta)});
    ASSERT_TRUE(waitUntil([&] { return launch.state() == QProcess::NotRunning; }, patience));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return app.model().windows().list().size() >= 2; }, patience));
    // Long enough for a window asked for beside it to have opened too.
    test::runFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(app.windowFolders(), (std::vector<std::string>{alpha, beta}));
}

// The working folders of the direct children of `parent`, read from /proc as bytes.
std::vector<std::string> childFolders(qint64 parent) {
    std::vector<std::string> folders;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text) || text.rfind(')') == std::string::npos)
            continue;
        char state = 0;
        long parentID = 0;
        if (std::sscanf(text.c_str() + text.rfind(')') + 1, " %c %ld", &state, &parentID) != 2 ||
            parentID != parent)
            continue;
        std::error_code error;
        const auto folder = std::filesystem::read_symlink(entry.path() / "cwd", error);
        if (!error)
            folders.push_back(folder.string());
    }
    return folders;
}

// Starts the real program through sh, so an argument can be bytes no QString holds: the folder is the
// parent followed by "/\377-repo".
void launchWithByteFolder(QProcess& launch, const std::vector<QString>& options, const std::string& parent) {
    QStringList arguments{"-c", "exec \"$0\" \"$@\" \"$(printf '%s/\\377-repo' \"$PARENT\")\"",
                          QString::fromUtf8(RAVLEN_BINARY)};
    for (const QString& option : options)
        arguments.append(option);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PARENT", QString::fromStdString(parent));
    launch.setProcessEnvironment(environment);
    launch.start(QStringLiteral("/bin/sh"), arguments);
}

// A folder named in bytes that are not UTF-8, beside the folder its text form would name (0xFF read as
// text is U+FFFD, bytes EF BF BD): the shell starts in the folder named, at the first launch and when a
// later launch hands the folder to the running instance.
TEST(Desktop, AFolderNamedInBytesThatAreNotUtf8OpensItselfAtLaunchAndWhenHandedOver) {
    RunningApp app;
    SingleInstance instance;
    ASSERT_TRUE(instance.claim(SingleInstance::busName(*app.options.dataDir, false)));
    app.delegate->answerHandOvers(instance);
    ASSERT_TRUE(app.ready());
    const std::string parent = app.path("p");
    const std::string named = parent + "/\xff-repo";
    const std::string sibling = parent + "/\xef\xbf\xbd-repo";
    std::filesystem::create_directories(named);
    std::filesystem::create_directories(sibling);

    QProcess handOver;
    launchWithByteFolder(
        handOver, {"-RavlenDataDir", QString::fromStdString(*app.options.dataDir), "--new-window"}, parent);
    ASSERT_TRUE(waitUntil([&] { return handOver.state() == QProcess::NotRunning; }, patience));
    EXPECT_EQ(handOver.exitCode(), 0) << handOver.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return app.model().windows().list().size() >= 2; }, patience));
    EXPECT_EQ(app.windowFolders().back(), named);

    // The first launch of another data folder: its shell's own working folder says where it started.
    const std::string data = app.path("first-data");
    std::filesystem::create_directories(data);
    std::filesystem::permissions(data, std::filesystem::perms::owner_all);
    std::ofstream(data + "/settings.json")
        << R"({"payload": {"shellPath": "/bin/bash", "loginShell": false}, "schemaVersion": 1})";
    QProcess first;
    launchWithByteFolder(first, {"-RavlenDataDir", QString::fromStdString(data), "-RavlenFresh", "YES"},
                         parent);
    const bool started = waitUntil(
        [&] {
            const auto folders = childFolders(first.processId());
            return std::find(folders.begin(), folders.end(), named) != folders.end() ||
                   std::find(folders.begin(), folders.end(), sibling) != folders.end();
        },
        patience);
    const auto folders = childFolders(first.processId());
    first.terminate();
    if (!first.waitForFinished(10000))
        first.kill();
    first.waitForFinished(5000);
    ASSERT_TRUE(started) << first.readAllStandardError().toStdString();
    EXPECT_EQ(folders, std::vector<std::string>{named});
}

TEST(Desktop, APresetOpenedFromAWindowOpensAtAnOffset) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    QWidget* window = RunningApp::widgetOf(app.window());
    auto* menuButton = window->findChild<QWidget*>(QStringLiteral("menuButton"));
    ASSERT_NE(menuButton, nullptr);
    // Through the menus as a user goes: Shell, Open Preset, 2 Panes.
    const auto clickOn = [](QWidget& widget, QRect area) {
        return xdotool(test::click(widget.mapToGlobal(area.center())));
    };
    const auto openPopup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    const auto entry = [](QMenu& menu, const QString& title) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->text().section('\t', 0, 0) == title)
                return action;
        }
        return nullptr;
    };
    ASSERT_TRUE(clickOn(*menuButton, menuButton->rect()));
    ASSERT_TRUE(waitUntil([&] { return openPopup() != nullptr; }, patience));
    QMenu* main = openPopup();
    QAction* shell = entry(*main, "Shell");
    ASSERT_NE(shell, nullptr);
    ASSERT_TRUE(clickOn(*main, main->actionGeometry(shell)));
    ASSERT_TRUE(waitUntil([&] { return openPopup() == shell->menu(); }, patience));
    QAction* presets = entry(*shell->menu(), "Open Preset");
    ASSERT_NE(presets, nullptr);
    ASSERT_TRUE(clickOn(*shell->menu(), shell->menu()->actionGeometry(presets)));
    ASSERT_TRUE(waitUntil([&] { return openPopup() == presets->menu(); }, patience));
    QAction* twoPanes = entry(*presets->menu(), "2 Panes");
    ASSERT_NE(twoPanes, nullptr);
    ASSERT_TRUE(clickOn(*presets->menu(), presets->menu()->actionGeometry(twoPanes)));
    ASSERT_TRUE(waitUntil([&] { return app.model().windows().list().size() == 2; }, patience));

    QWidget* opened = RunningApp::widgetOf(app.window(1));
    ASSERT_TRUE(
        waitUntil([&] { return opened->isVisible() && opened->windowHandle()->isExposed(); }, patience));
    EXPECT_NE(opened->frameGeometry().topLeft(), window->frameGeometry().topLeft());
    EXPECT_TRUE(opened->screen()->availableGeometry().contains(opened->frameGeometry()))
        << opened->frameGeometry().x() << "," << opened->frameGeometry().y();
}

// With RAVLEN_PALETTE_SCREENSHOTS naming a folder, the palette with its query and the sidebar in the dark
// and the light theme are kept there as pictures.
TEST(Desktop, ThePaletteChordFindsAPresetByNameAndReturnOpensIt) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    auto* controller = dynamic_cast<WorkspaceWindowController*>(app.window().controller());
    ASSERT_NE(controller, nullptr);
    WindowRootView& root = *controller->rootView();
    auto* palette = qobject_cast<CommandPaletteView*>(root.paletteOverlay()->paletteView());
    ASSERT_NE(palette, nullptr);
    const char* folder = std::getenv("RAVLEN_PALETTE_SCREENSHOTS");
    const auto keep = [&](const QString& name) {
        if (folder != nullptr) {
            EXPECT_TRUE(controller->window()->grab().save(QString::fromUtf8(folder) + "/" + name + ".png"));
        }
    };

    ASSERT_TRUE(app.keys({"ctrl+shift+p"}));
    ASSERT_TRUE(waitUntil([&] { return app.window().paletteVisible(); }, patience));
    ASSERT_TRUE(app.type("4 panes"));
    ASSERT_TRUE(waitUntil([&] { return palette->queryField()->text() == "4 panes"; }, patience));
    ASSERT_FALSE(palette->ranked().empty());
    EXPECT_EQ(palette->ranked().front().id, "preset.fourPanes");
    ASSERT_TRUE(waitUntil([&] { return root.paletteOverlay()->fadeProgress() >= 1.0; }, patience));
    keep("palette-query");

    ASSERT_TRUE(app.keys({"Return"}));
    ASSERT_TRUE(waitUntil([&] { return app.model().windows().list().size() == 2 && app.paneCount(1) == 4; },
                          patience));
    EXPECT_FALSE(app.window().paletteVisible());

    if (folder == nullptr)
        return;
    xdotool({"windowactivate", "--sync", QString::number(controller->window()->winId())});
    app.window().setSidebarVisible(true);
    for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
        AppSettings settings = app.model().state().settings();
        settings.appearance = mode;
        app.model().state().setSettings(settings);
        root.syncNow();
        test::runFor(std::chrono::milliseconds(600)); // the chrome's own fades settle
        keep(mode == AppearanceMode::dark ? "sidebar-dark" : "sidebar-light");
    }
}

// The settings window once the settings chord has opened it and it shows on screen.
SettingsView* openSettings(const RunningApp& app) {
    if (!app.keys({"ctrl+comma"}))
        return nullptr;
    SettingsView* view = nullptr;
    waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowTitle() == "Ravlen Settings" && top->isVisible() &&
                    top->windowHandle()->isExposed())
                    view = top->findChild<SettingsView*>();
            }
            return view != nullptr;
        },
        patience);
    return view;
}

TEST(Desktop, AChordBoundOnTheShortcutsPageWorksAtOnceAndTheOldOneGoesToTheShell) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    QWidget* workspace = RunningApp::widgetOf(app.window());
    SettingsView* view = openSettings(app);
    ASSERT_NE(view, nullptr);
    // Closed again however the test ends, so a later test finds only its own settings window.
    const std::unique_ptr<QWidget, void (*)(QWidget*)> closeSettings(
        view->window(), [](QWidget* window) { window->close(); });
    view->setCurrentIndex(4);
    auto* page = view->findChild<ShortcutSettings*>();
    ASSERT_NE(page, nullptr);
    QLineEdit* field = page->field(AppAction::newTab);
    ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }, patience));

    // Typed into the New Tab row as a user types it, then Return.
    ASSERT_TRUE(xdotool(test::click(field->mapToGlobal(QPoint(field->width() / 2, field->height() / 2)))));
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, patience));
    ASSERT_TRUE(app.keys({"ctrl+a"}));
    ASSERT_TRUE(app.type("ctrl+shift+y"));
    ASSERT_TRUE(app.keys({"Return"}));
    ASSERT_TRUE(
        waitUntil([&] { return app.model().state().settings().keyBindings.contains("newTab"); }, patience))
        << page->message().toStdString();

    // Back in the workspace window, with the settings window still open: the new chord opens a tab.
    xdotool({"windowactivate", "--sync", QString::number(workspace->winId())});
    ASSERT_TRUE(waitUntil([&] { return workspace->isActiveWindow(); }, patience));
    ASSERT_TRUE(app.keys({"ctrl+shift+y"}));
    ASSERT_TRUE(waitUntil([&] { return app.window().tabs().size() == 2; }, patience));
    ASSERT_TRUE(app.atPrompt(1));

    // The old chord opens nothing: it reaches the shell at an empty line, and what is typed after it
    // runs in the same tab.
    ASSERT_TRUE(app.keys({"ctrl+shift+t"}));
    ASSERT_TRUE(app.type("echo kept >" + QString::fromStdString(app.path("old"))));
    ASSERT_TRUE(app.keys({"Return"}));
    EXPECT_TRUE(app.waitForFile("old", "kept\n")) << app.fileText("old");
    EXPECT_EQ(app.window().tabs().size(), 2u);

    // A Ctrl chord bound to nothing still edits the shell's line.
    ASSERT_TRUE(app.atPrompt(2));
    ASSERT_TRUE(app.type("cho edited >" + QString::fromStdString(app.path("line"))));
    ASSERT_TRUE(app.keys({"ctrl+a"}));
    ASSERT_TRUE(app.type("e"));
    ASSERT_TRUE(app.keys({"ctrl+e", "Return"}));
    EXPECT_TRUE(app.waitForFile("line", "edited\n")) << app.fileText("line");
    EXPECT_EQ(app.window().tabs().size(), 2u);
}

// The settings chord opens the settings window on General; a toggle clicked there changes the open
// workspace window at once. With RAVLEN_SETTINGS_SCREENSHOTS set to a folder, its pages are kept there
// as pictures (a scrolling page also whole).
TEST(Desktop, TheSettingsChordOpensGeneralAndAToggleThereChangesTheOpenWindow) {
    RunningApp app;
    ASSERT_TRUE(app.ready());
    auto* controller = dynamic_cast<WorkspaceWindowController*>(app.window().controller());
    ASSERT_NE(controller, nullptr);
    StatusBarView* statusBar = nullptr;
    for (QWidget* child : controller->window()->findChildren<QWidget*>()) {
        if (auto* bar = dynamic_cast<StatusBarView*>(child))
            statusBar = bar;
    }
    ASSERT_NE(statusBar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return statusBar->isVisible(); }, patience));

    ASSERT_TRUE(app.keys({"ctrl+comma"}));
    SettingsView* view = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->windowTitle() == "Ravlen Settings" && top->isVisible() &&
                    top->windowHandle()->isExposed())
                    view = top->findChild<SettingsView*>();
            }
            return view != nullptr;
        },
        patience));
    EXPECT_EQ(view->currentIndex(), 0);
    EXPECT_EQ(view->tabText(view->currentIndex()), "General");

    QCheckBox* statusToggle = nullptr;
    for (QCheckBox* box : view->findChildren<QCheckBox*>()) {
        if (box->text() == "Show status bar")
            statusToggle = box;
    }
    ASSERT_NE(statusToggle, nullptr);
    ASSERT_TRUE(statusToggle->isChecked());
    ASSERT_TRUE(xdotool(test::click(statusToggle->mapToGlobal(QPoint(8, statusToggle->height() / 2)))));
    ASSERT_TRUE(waitUntil([&] { return !app.model().state().settings().showStatusBar; }, patience));
    EXPECT_TRUE(waitUntil([&] { return !statusBar->isVisible(); }, patience));

    if (const char* folder = std::getenv("RAVLEN_SETTINGS_SCREENSHOTS")) {
        const char* names[] = {"general", "appearance", "shell", "safety", "shortcuts", "intelligence"};
        for (int page = 0; page < view->count(); ++page) {
            view->setCurrentIndex(page);
            // The Intelligence page with a provider to show.
            for (QPushButton* add : view->currentWidget()->findChildren<QPushButton*>()) {
                if (add->text() == "Add Anthropic")
                    add->click();
            }
            test::runFor(std::chrono::milliseconds(200));
            const QString name = QString::fromUtf8(folder) + "/settings-" + names[page];
            EXPECT_TRUE(view->window()->grab().save(name + ".png"));
            // A page taller than the window, whole.
            if (auto* scroll = qobject_cast<QScrollArea*>(view->currentWidget()))
                EXPECT_TRUE(scroll->widget()->grab().save(name + "-whole.png"));
        }
    }
}

// The assistant panel on the real X server, sending to a loopback server the test starts: with a preview
// shown, Return typed in the terminal reaches the shell and sends nothing; Return with the keyboard in the
// panel (not in the question) sends once. With RAVLEN_ASSISTANT_SCREENSHOTS naming a folder, the window
// with the preview and then with the answer is kept there as a picture.
TEST(Desktop, ReturnSendsTheAssistantsPreviewOnlyFromThePanel) {
    testing::TestHttpServer server([](const testing::ReceivedRequest&) {
        return testing::Reply{
            200,
            {},
            R"({"choices":[{"message":{"content":"Two files are larger than 1 MB. <b>Not bold</b>\n```bash\n)"
            R"(du -ah . | sort -rh | head -n 5\nrm -rf ./build\n```"},"finish_reason":"stop"}],)"
            R"("usage":{"prompt_tokens":1200,"completion_tokens":85}})"};
    });
    RunningApp app;
    ASSERT_TRUE(app.ready());
    app.model().state().setProviders({AIProviderConfig::make(
        "local", AIProviderKind::openAICompatible, "Local", *Url::parse(server.url("/v1")), "model-x")});
    AppSettings settings = app.model().state().settings();
    settings.assistantEnabled = true;
    app.model().state().setSettings(settings);
    QWidget* window = RunningApp::widgetOf(app.window());

    ASSERT_TRUE(app.keys({"ctrl+shift+a"}));
    ASSERT_TRUE(waitUntil([&] { return window->findChild<AssistantPanelView*>() != nullptr; }, patience));
    AssistantPanelView& panel = *window->findChild<AssistantPanelView*>();
    AssistantModel& assistant = panel.assistant();
    assistant.setQuestion("which files are large?");
    // Clicks the widget's middle once the inspector card has stopped sliding in.
    const auto clickOn = [](QWidget& widget) {
        const bool still = waitUntil(
            [&] {
                const QPoint before = widget.mapToGlobal(QPoint());
                test::runFor(std::chrono::milliseconds(200));
                return widget.mapToGlobal(QPoint()) == before;
            },
            patience);
        return still && xdotool(test::click(widget.mapToGlobal(widget.rect().center())));
    };
    ASSERT_TRUE(waitUntil([&] { return panel.body()->previewButton()->isEnabled(); }, patience));
    ASSERT_TRUE(clickOn(*panel.body()->previewButton()));
    ASSERT_TRUE(
        waitUntil([&] { return assistant.preview() && panel.body()->previewView()->isVisible(); }, patience))
        << assistant.error().value_or("(no error)") << " button at "
        << panel.body()->previewButton()->mapToGlobal(QPoint()).x() << ","
        << panel.body()->previewButton()->mapToGlobal(QPoint()).y() << " visible "
        << panel.body()->previewButton()->isVisible() << " window " << window->geometry().x() << ","
        << window->geometry().y() << " " << window->width() << "x" << window->height();

    const char* folder = std::getenv("RAVLEN_ASSISTANT_SCREENSHOTS");
    const auto keep = [&](const QString& name) {
        if (folder != nullptr) {
            test::runFor(std::chrono::milliseconds(400));
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/" +
                                                                             name + ".png"));
        }
    };
    keep("assistant-preview");

    // The terminal keeps its Return.
    TerminalSession& shell = *app.focusedSession();
    ASSERT_TRUE(clickOn(RavTerminalView::of(shell)));
    ASSERT_TRUE(
        waitUntil([&] { return QApplication::focusWidget() == &RavTerminalView::of(shell); }, patience));
    ASSERT_TRUE(app.type("echo typed$((6*7))"));
    ASSERT_TRUE(app.keys({"Return"}));
    EXPECT_TRUE(waitUntil([&] { return contains(shell.bufferText(), "\ntyped42"); }, patience));
    EXPECT_EQ(assistant.requestsSent(), 0);
    EXPECT_TRUE(server.received().empty());

    // In the panel, outside the question, Return presses Send once.
    ASSERT_TRUE(clickOn(*panel.body()->previewView()->payloadBox()));
    ASSERT_TRUE(waitUntil([&] { return panel.returnSends(); }, patience));
    ASSERT_TRUE(app.keys({"Return"}));
    ASSERT_TRUE(waitUntil([&] { return assistant.response().has_value(); }, patience));
    EXPECT_EQ(assistant.requestsSent(), 1);
    EXPECT_EQ(server.received().size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return panel.body()->answerView()->rows().size() == 2; }, patience));

    keep("assistant-answer");
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    return ravlen::test::runOnPlatform<ravlen::UserInputApplication>(argc, argv);
}
