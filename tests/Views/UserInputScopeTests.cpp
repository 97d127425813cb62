/*
 * Checks the counter that marks code running on behalf of user input, first by nesting run()
 * directly and letting a body throw, then by sending Qt events to a widget that notes the depth
 * inside its handlers, which needs an application object that opens the scope around delivery.
 */
#include "TerminalCore/UserInputScope.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace ravlen {
namespace {

TEST(UserInputScope, RunNestsAndRestoresTheDepthAlsoWhenTheBodyThrows) {
    const int before = UserInputScope::depth();
    const int inner = UserInputScope::run([] {
        EXPECT_TRUE(UserInputScope::isActive());
        return UserInputScope::run([] { return UserInputScope::depth(); });
    });
    EXPECT_EQ(inner, before + 2);
    EXPECT_THROW(UserInputScope::run([]() -> int { throw std::runtime_error("body failed"); }),
                 std::runtime_error);
    EXPECT_EQ(UserInputScope::depth(), before);
    EXPECT_FALSE(UserInputScope::isActive());
}

// Records the scope depth seen while each event is handled.
class DepthProbe : public QLineEdit {
public:
    // No scope has a depth of -1, so an event that never arrived differs from one handled outside
    // any scope, which the mouse press expects to see as 0.
    int keyDepth = -1;
    int mouseDepth = -1;
    int inputMethodDepth = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keyDepth = UserInputScope::depth();
        QLineEdit::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        mouseDepth = UserInputScope::depth();
        QLineEdit::mousePressEvent(event);
    }
    void inputMethodEvent(QInputMethodEvent* event) override {
        inputMethodDepth = UserInputScope::depth();
        QLineEdit::inputMethodEvent(event);
    }
};

TEST(UserInputScope, TheApplicationOpensAScopeAroundKeysAndInputMethodCommitsOnly) {
    DepthProbe probe;
    probe.show();
    QTest::keyClick(&probe, Qt::Key_A);
    QTest::mouseClick(&probe, Qt::LeftButton);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9"));
    // sendEvent() passes through the application's notify(), so an application class can wrap the
    // handler even for a hand-made event.
    QApplication::sendEvent(&probe, &commit);

    EXPECT_EQ(probe.keyDepth, 1);
    EXPECT_EQ(probe.mouseDepth, 0);
    EXPECT_EQ(probe.inputMethodDepth, 1);
    EXPECT_EQ(UserInputScope::depth(), 0);
}

} // namespace
} // namespace ravlen
