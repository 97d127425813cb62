#pragma once
// A real workspace window with real shells, shown and active on the offscreen platform, and the
// sheet its host shows.

#include "PaneTestSupport.h"

#include "AppCore/ActionShortcuts.h"
#include "AppCore/Clipboard.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Sheets/SheetHost.h"
#include "Views/Sheets/SheetView.h"
#include "common/SessionTestSupport.h"

#include <QApplication>
#include <QTest>

#include <string>

namespace ravlen::testing {

struct SheetWindowFixture : WindowFixture {
    explicit SheetWindowFixture(std::optional<std::vector<TabModel>> tabs = std::nullopt,
                                std::shared_ptr<Clipboard> clipboard = nullptr)
        : state(start(std::move(tabs), std::move(clipboard))), app(*model), first(firstPane(state)) {
        settle(state);
        QWidget& window = WindowFixture::windowOf(state);
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(waitRunning(app, first));
    }

    WindowState& start(std::optional<std::vector<TabModel>> tabs, std::shared_ptr<Clipboard> clipboard) {
        appActive = true;
        environment.clipboard = std::move(clipboard);
        return open(std::move(tabs));
    }

    SheetHost& host() { return *WindowFixture::rootOf(state).findChild<SheetHost*>(); }
    template <class Sheet> Sheet* shown() { return qobject_cast<Sheet*>(host().sheet()); }
    QWidget* keyboard() { return WindowFixture::windowOf(state).focusWidget(); }
    // A key as the user presses it, to whatever has the keyboard.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(keyboard(), static_cast<Qt::Key>(key), modifiers);
    }
    void type(const QString& text) { QTest::keyClicks(keyboard(), text); }
    void chord(AppAction action) {
        const auto bound = AppActions::chord(action, app.state().settings());
        ASSERT_TRUE(bound) << caseText(action);
        QTest::keySequence(keyboard(), toQKeySequence(*bound));
    }
    std::string screen(const PaneID& pane) { return app.panes().session(pane)->bufferText(); }
    // Runs a line in the pane's shell as typed input and waits for what it prints.
    bool run(const PaneID& pane, const std::string& line, const std::string& printed) {
        app.panes().session(pane)->typeText(line + "\r");
        return waitUntil([&] { return contains(screen(pane), printed); });
    }

    WindowState& state;
    AppModel& app;
    const PaneID first;
};

} // namespace ravlen::testing
