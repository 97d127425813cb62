// The running application's alert: opened modal to its window without waiting, plain text, and
// exactly one answer per question, cancel when its window takes it away unanswered.

#include "App/LiveConfirm.h"
#include "common/OffscreenApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ravlen {
namespace {

using test::waitUntil;

// The callbacks capture this, so an Answers must stay in place and outlive the alert asked with
// it. Keeping a list rather than one flag makes a second answer visible.
struct Answers {
    std::vector<bool> given;
    Question question(const std::string& title) {
        Question asked;
        asked.title = title;
        asked.message = "<b>vim</b> is still running.";
        asked.confirmButton = "Close Pane";
        asked.onConfirmed = [this] { given.push_back(true); };
        asked.onCancelled = [this] { given.push_back(false); };
        return asked;
    }
};

// Finds the alert through its parent, so it works only while the alert is a child of the window;
// null means that none is left.
QMessageBox* shownAlert(QWidget& window) {
    return window.findChild<QMessageBox*>();
}

// The text must match exactly. Gives null when no button has it, or when the one that does is not
// a QPushButton.
QPushButton* buttonTitled(QMessageBox& box, const QString& title) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == title)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

TEST(LiveConfirm, OpensModalToItsWindowAndReturnsBeforeTheAnswer) {
    // Made before the window: the window's end takes the alert with it, which answers "cancel".
    Answers answers;
    QWidget window;
    window.show();
    LiveConfirm::ask(answers.question("Close this pane?"), &window);
    EXPECT_TRUE(answers.given.empty()) << "asking returned before any answer";
    QMessageBox* box = shownAlert(window);
    ASSERT_NE(box, nullptr);
    // Showing may need turns of the event loop, so visibility is waited for and not checked at
    // once.
    EXPECT_TRUE(waitUntil([&] { return box->isVisible(); }));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), QStringLiteral("Close this pane?"));
    // The tags must come back literally: the message can hold text from outside the application,
    // such as a program's name, and must not be read as markup.
    EXPECT_EQ(box->informativeText(), QStringLiteral("<b>vim</b> is still running."));
    // Enter presses the default button, so it confirms.
    EXPECT_EQ(box->defaultButton(), buttonTitled(*box, QStringLiteral("Close Pane")));
}

TEST(LiveConfirm, EachWayOfAnsweringRunsOneAnswerOnce) {
    struct Case {
        const char* name;
        QString button; // clicked; empty: the window closes the alert away
        std::vector<bool> expected;
    };
    const Case cases[] = {{"confirm", QStringLiteral("Close Pane"), {true}},
                          {"cancel", QStringLiteral("Cancel"), {false}},
                          {"window gone", QString(), {false}}};
    for (const Case& item : cases) {
        // Held by pointer so that the "window gone" case can destroy it while the alert is still
        // open.
        auto window = std::make_unique<QWidget>();
        window->show();
        Answers answers;
        LiveConfirm::ask(answers.question(item.name), window.get());
        QMessageBox* box = shownAlert(*window);
        ASSERT_NE(box, nullptr) << item.name;
        if (item.button.isEmpty()) {
            // Destroying the window destroys its child alert too, and that must count as a cancel.
            window.reset();
        } else {
            QPushButton* button = buttonTitled(*box, item.button);
            ASSERT_NE(button, nullptr) << item.name;
            button->click();
        }
        EXPECT_TRUE(waitUntil([&] { return !answers.given.empty(); })) << item.name;
        // The alert goes after its answer; nothing answers twice.
        test::runFor(std::chrono::milliseconds(50));
        EXPECT_EQ(answers.given, item.expected) << item.name;
        if (window) {
            // Deferred deletions may still be pending here, so they are delivered by hand before
            // looking for the alert. With the window gone there is nothing left to search.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(shownAlert(*window), nullptr) << item.name;
        }
    }
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    return ravlen::test::runOffscreen<QApplication>(argc, argv);
}
