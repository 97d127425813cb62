/*
 * Drives a terminal view with pastes, typed text, drops and context-menu events, and checks what
 * its session would send although no shell runs. Input passes from the view to the session, where
 * a paste interceptor or a text-drop handler may take it; what gets through collects in
 * shell.tapped. Every userInputSent signal also records the UserInputScope depth at that moment,
 * which shows whether the input was sent as the user's own. Handlers must be installed before the
 * event they are to see.
 */
#include "TerminalCore/UserInputScope.h"
#include "Views/Panes/RavTerminalView.h"
#include "common/DragAndDrop.h"
#include "common/SessionTestSupport.h"
#include "common/SessionViewSupport.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::ShellSession;

// A session that never starts: what its view hands over reaches the tap, and nothing is written.
struct ViewFixture : ::testing::Test {
    ShellSession shell;
    // Initialised from shell.session, so it has to stay declared after shell.
    RavTerminalView* view = &testing::shownView(shell.session);
    std::vector<QString> asked;
    std::vector<int> depthsWhileTapping;

    void SetUp() override {
        // The lambda runs directly inside the emit, while the sender's scope is still open. Read
        // after the call has returned, the depth would be back at 0.
        QObject::connect(&shell.session, &TerminalSession::userInputSent,
                         [this] { depthsWhileTapping.push_back(UserInputScope::depth()); });
    }
    // True lets a paste through at once, false holds it back. Each call replaces the earlier
    // interceptor, while the texts asked about keep adding up in `asked`.
    void interceptWith(bool answer) {
        shell.session.setPasteInterceptor([this, answer](const std::string& text) {
            asked.push_back(QString::fromStdString(text));
            return answer;
        });
    }
    // The user approves the paste the interceptor held back last.
    void approveHeldPaste() { shell.session.sendHeldPaste(asked.back().toStdString()); }
};

TEST_F(ViewFixture, PasteAsksTheInterceptorAndSendsOnlyWhatItAllows) {
    QGuiApplication::clipboard()->setText(QStringLiteral("ls\nrm x"));
    interceptWith(false);
    view->paste();
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("ls\nrm x")});
    EXPECT_EQ(shell.tapped, "");

    interceptWith(true);
    view->paste();
    // A newline is sent as a carriage return, the byte the Return key gives. The depth list has
    // one entry, so the refused paste sent nothing.
    EXPECT_EQ(shell.tapped, "ls\rrm x");
    EXPECT_EQ(depthsWhileTapping, std::vector<int>{1});
    EXPECT_EQ(UserInputScope::depth(), 0);
}

TEST_F(ViewFixture, AnApprovedPasteSkipsTheInterceptorAndAnEmptyClipboardIsNotAsked) {
    QGuiApplication::clipboard()->setText(QString());
    interceptWith(false);
    view->paste();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(shell.tapped, "");

    QGuiApplication::clipboard()->setText(QStringLiteral("make"));
    view->paste();
    ASSERT_EQ(asked.size(), 1u);
    approveHeldPaste();
    // Still one question after the approval: sendHeldPaste() does not go through the interceptor
    // again, which would refuse it a second time.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(shell.tapped, "make");
    EXPECT_EQ(depthsWhileTapping, std::vector<int>{1});
}

// The clipboard can change between the question and the answer. The approval carries the text that
// was shown to the user, so the clipboard is not read again.
TEST_F(ViewFixture, AnApprovedPasteSendsTheHeldTextNotWhatTheClipboardHoldsNow) {
    QGuiApplication::clipboard()->setText(QStringLiteral("echo held\n"));
    interceptWith(false);
    view->paste();
    QGuiApplication::clipboard()->setText(QStringLiteral("rm -rf ~\n"));
    approveHeldPaste();
    EXPECT_EQ(shell.tapped, "echo held\r");
}

TEST_F(ViewFixture, BracketedPasteModeWrapsThePaste) {
    // Feeds the sequence a program prints to turn on bracketed paste. The paste then travels
    // between ESC[200~ and ESC[201~, with its newline still turned into a carriage return inside
    // them.
    view->terminal()->feed(std::string_view("\x1b[?2004h"));
    QGuiApplication::clipboard()->setText(QStringLiteral("echo a\n"));
    view->paste();
    EXPECT_EQ(shell.tapped, "\x1b[200~echo a\r\x1b[201~");
}

TEST_F(ViewFixture, TypedTextIsUserInput) {
    shell.session.typeText("echo hi\r");
    EXPECT_EQ(shell.tapped, "echo hi\r");
    EXPECT_EQ(depthsWhileTapping, std::vector<int>{1});
}

TEST_F(ViewFixture, DroppedFilesAreTypedAsEscapedPathsAndPreferredOverText) {
    std::vector<QString> texts;
    shell.session.setTextDropHandler(
        [&](const std::string& text, double, double) { texts.push_back(QString::fromStdString(text)); });
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/my file.txt")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/b"))});
    mime.setText(QStringLiteral("also text"));
    EXPECT_TRUE(test::deliverDrop(*view, mime, QPointF(10, 10)).dropped);
    // The space inside a name is escaped with a backslash and each path is followed by a plain
    // space, so the next word can be typed right after the last path.
    EXPECT_EQ(shell.tapped, "/tmp/my\\ file.txt /tmp/b ");
    EXPECT_EQ(depthsWhileTapping, std::vector<int>{1});
    EXPECT_TRUE(texts.empty());
}

TEST_F(ViewFixture, DroppedTextGoesToTheHookWithThePointFromTheTopLeft) {
    view->resize(400, 200);
    struct Drop {
        QPointF at;
        QPointF expected;
    };
    std::vector<QPointF> points;
    std::vector<QString> texts;
    shell.session.setTextDropHandler([&](const std::string& text, double x, double y) {
        texts.push_back(QString::fromStdString(text));
        points.push_back(QPointF(x, y));
    });
    // Points are passed on as fractions of the view's size, with y growing downwards: (100, 50) in
    // a 400 by 200 view is (0.25, 0.25). 199.99 is just inside the edge and gives 0.99995, within
    // the tolerance of 1.
    const std::vector<Drop> drops{{{0, 199.99}, {0, 1}}, {{399.99, 0}, {1, 0}}, {{100, 50}, {0.25, 0.25}}};
    for (const Drop& d : drops) {
        QMimeData mime;
        mime.setText(QStringLiteral("ravlen-pane:ABC"));
        test::deliverDrop(*view, mime, d.at);
    }
    ASSERT_EQ(points.size(), drops.size());
    for (std::size_t i = 0; i < drops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].x(), drops[i].expected.x(), 0.001);
        EXPECT_NEAR(points[i].y(), drops[i].expected.y(), 0.001);
    }
    EXPECT_EQ(texts.front(), QStringLiteral("ravlen-pane:ABC"));
    EXPECT_EQ(shell.tapped, ""); // the application decides what a text drop does

    // Data with neither files nor text is turned down when the drag enters, so no drop follows and
    // the handler is not called again.
    QMimeData nothing;
    nothing.setData(QStringLiteral("application/octet-stream"), "x");
    const test::DropOutcome outcome = test::deliverDrop(*view, nothing, QPointF(5, 5));
    EXPECT_FALSE(outcome.entered);
    EXPECT_FALSE(outcome.dropped);
    EXPECT_EQ(texts.size(), drops.size());
}

TEST_F(ViewFixture, TheContextMenuComesFromTheProviderElseFromTheView) {
    int asks = 0;
    // A QPointer turns null when its menu is destroyed, which is how the wait below sees the
    // deletion.
    QPointer<QMenu> provided;
    // Gives a menu the first time and null the second, so that one test covers both the provider's
    // menu and the view's own.
    view->contextMenuProvider = [&]() -> QMenu* {
        ++asks;
        if (asks > 1)
            return nullptr;
        provided = new QMenu(view);
        provided->addAction(QStringLiteral("Split Right"));
        return provided;
    };
    QContextMenuEvent first(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(view, &first);
    ASSERT_TRUE(provided);
    EXPECT_TRUE(provided->isVisible());
    provided->close();
    ASSERT_TRUE(testing::waitUntil([&] { return provided.isNull(); })); // deleted once closed

    QContextMenuEvent second(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(view, &second);
    EXPECT_EQ(asks, 2);
    QMenu* own = nullptr;
    // The provider's menu is gone by now, so a visible menu among the view's children can only be
    // the view's own.
    for (QMenu* menu : view->findChildren<QMenu*>())
        if (menu->isVisible())
            own = menu;
    ASSERT_NE(own, nullptr);
    QStringList titles;
    for (QAction* action : own->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Copy"))) << titles.join(',').toStdString();
    own->close();
}

} // namespace
} // namespace ravlen
