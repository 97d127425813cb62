// Which pane has the ring after a click in a panel: two panes side by side, the right one focused and
// the left one running `less`, and every control of each panel clicked with the mouse. A control that
// goes away once clicked, a panel that rebuilds and a sheet that closes hand the keyboard on; none of
// that moves the ring, so what is typed or inserted next still reaches the right pane.

#include "Panels/PanelFactory.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/IconButton.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Root/WindowRootView.h"
#include "Views/Sheets/SheetHost.h"
#include "Views/WindowTestSupport.h"
#include "common/CaseTable.h"
#include "common/GitTestRepository.h"
#include "common/SessionTestSupport.h"
#include "common/UnreachableHosts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ravlen {
namespace {

using testing::waitUntil;
using testing::WindowFixture;

struct TwoPanes {
    TwoPanes() {
        PanelFactory::install();
        repository.write("notes.txt", "one\n");
        repository.commit("first");
        repository.write("notes.txt", "one\ntwo\n");
        fixture.appActive = true;
        fixture.makeModel();
        AppSettings settings = fixture.model->state().settings();
        settings.assistantEnabled = false;
        fixture.model->state().setSettings(settings);
        fixture.model->state().setManualHosts(test::unreachableHosts(1));
        Snippet listing;
        listing.id = Uuid::random();
        listing.name = "List";
        listing.templateText = "ls {{dir:/tmp}}";
        fixture.model->state().setSnippets({listing});

        PaneDescriptor pager;
        pager.id = left;
        pager.kind = SessionKind::command("less " + (repository.root() / "notes.txt").string());
        PaneDescriptor shell;
        shell.id = right;
        shell.kind = SessionKind::localShell();
        shell.workingDirectory = repository.root().string();
        TabModel tab = TabModel::single(pager);
        tab.split(left, SplitAxis::horizontal, shell, false);
        tab.focusedPane = right;
        state = &fixture.open(std::vector<TabModel>{tab});
        window = &WindowFixture::windowOf(*state);
        window->resize(1400, 800);
        window->activateWindow();
        ready = QTest::qWaitForWindowActive(window) && waitUntil([&] {
                    return testing::contains(model().panes().session(left)->bufferText(), "two") &&
                           model().panes().session(right)->status().isRunning();
                });
        model().focus(right, *state);
    }

    AppModel& model() const { return *fixture.model; }
    QWidget* terminal(const PaneID& pane) const {
        return &RavTerminalView::of(*model().panes().session(pane));
    }
    QWidget* panel() const { return WindowFixture::rootOf(*state).inspectorCard()->content(); }
    SheetHost& sheets() const { return *WindowFixture::rootOf(*state).findChild<SheetHost*>(); }
    void show(InspectorKind kind) {
        if (state->inspector() != kind)
            model().toggleInspector(kind, *state);
        waitUntil([&] { return panel() != nullptr && panel()->isVisible(); });
    }
    // Everything of the panel a click can reach now, by what it says.
    std::vector<std::pair<std::string, QPointer<QWidget>>> controls() const {
        std::vector<std::pair<std::string, QPointer<QWidget>>> found;
        for (QWidget* widget : panel()->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(window) || !widget->isEnabled())
                continue;
            std::string name;
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                name = button->text().toStdString();
            else if (qobject_cast<IconButton*>(widget) != nullptr || (widget->focusPolicy() & Qt::ClickFocus))
                name = widget->accessibleName().toStdString();
            else
                continue;
            found.emplace_back(std::string(widget->metaObject()->className()) + " \"" + name + "\"", widget);
        }
        return found;
    }

    // The ring stays on the right pane, or goes to a pane the click itself opened; the keyboard never
    // reaches the left one.
    void expectRightPaneKept(const std::vector<PaneID>& before, const std::string& after) const {
        const auto focused = state->focusedPane();
        ASSERT_TRUE(focused) << after;
        const bool opened = std::find(before.begin(), before.end(), *focused) == before.end();
        EXPECT_TRUE(*focused == right || opened) << after << ": the ring moved to an older pane";
        EXPECT_NE(QApplication::focusWidget(), terminal(left)) << after;
    }

    test::GitTestRepository repository;
    const PaneID left = PaneID::random();
    const PaneID right = PaneID::random();
    WindowFixture fixture;
    WindowState* state = nullptr;
    QWidget* window = nullptr;
    bool ready = false;
};

TEST(PanelFocus, EnablingTheAssistantLeavesTheKeyboardInTheFocusedPane) {
    TwoPanes panes;
    ASSERT_TRUE(panes.ready);
    panes.show(InspectorKind::assistant);
    QAbstractButton* enable = nullptr;
    for (QAbstractButton* button : panes.panel()->findChildren<QAbstractButton*>())
        if (button->text() == "Enable Rav Intelligence")
            enable = button;
    ASSERT_NE(enable, nullptr);
    QTest::mouseClick(enable, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panes.model().state().settings().assistantEnabled);
    EXPECT_EQ(panes.state->focusedPane(), panes.right);
    EXPECT_NE(QApplication::focusWidget(), panes.terminal(panes.left));
    // Typed keys go to the pane with the ring.
    QTest::keyClicks(QApplication::focusWidget(), "echo typed$((20+22))\r");
    EXPECT_TRUE(waitUntil([&] {
        return testing::contains(panes.model().panes().session(panes.right)->bufferText(), "typed42");
    }));
}

TEST(PanelFocus, NoClickInAPanelMovesTheRingToAnotherPane) {
    TwoPanes panes;
    ASSERT_TRUE(panes.ready);
    struct Case {
        std::string name;
        InspectorKind kind;
    };
    const std::vector<Case> cases = {
        {"assistant", InspectorKind::assistant},
        {"git", InspectorKind::git},
        {"hosts", InspectorKind::hosts},
        {"snippets", InspectorKind::snippets},
    };
    test::forEachCase(cases, [&](const Case& c) {
        panes.show(c.kind);
        std::set<std::string> clicked;
        // A click may show more controls (an editor, a section): each is clicked in a later round.
        for (int round = 0; round < 4; ++round) {
            for (auto& [name, control] : panes.controls()) {
                if (!control || clicked.contains(name) || !control->isVisibleTo(panes.window))
                    continue;
                clicked.insert(name);
                panes.model().focus(panes.right, *panes.state);
                const std::vector<PaneID> before = panes.state->allPanes();
                QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
                QCoreApplication::processEvents();
                panes.expectRightPaneKept(before, c.name + ", after a click on " + name);
                if (panes.state->sheet()) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                    panes.expectRightPaneKept(before, c.name + ", after the sheet of " + name + " closed");
                }
                if (panes.state->inspector() != c.kind)
                    panes.show(c.kind);
            }
        }
    });
    panes.model().terminateAllSessions();
}

} // namespace
} // namespace ravlen
