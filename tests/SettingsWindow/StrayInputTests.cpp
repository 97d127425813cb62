// Keys and the wheel change only the setting the user aimed at: Ctrl+PageUp and Ctrl+PageDown turn the
// pages from every control without reaching it, and the wheel over a picker, slider or spin box that
// has no focus scrolls the page. Every control of every page is tried.

#include "SettingsTestSupport.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

namespace ravlen {
namespace {

using testing::SettingsFixture;
using testing::settleEvents;

// What a control shows as its value, whatever kind of control it is.
std::string shownValue(const QWidget& control) {
    // Index and text together tell apart two entries that read the same.
    if (const auto* picker = qobject_cast<const QComboBox*>(&control))
        return std::to_string(picker->currentIndex()) + " " + picker->currentText().toStdString();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(&control))
        return std::to_string(slider->value());
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&control))
        return spin->text().toStdString();
    if (const auto* field = qobject_cast<const QLineEdit*>(&control))
        return field->text().toStdString();
    // The checked state comes first, so a toggle that flips under an unchanged caption still
    // counts as a change.
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return std::to_string(button->isChecked()) + " " + button->text().toStdString();
    // Other kinds of control have no value to compare and give an empty string.
    return {};
}

// Starts at the parent, so a control that is itself a scroll area is not its own answer. Gives
// null when nothing around the control scrolls.
QAbstractScrollArea* enclosingScrollArea(const QWidget& control) {
    for (QWidget* parent = control.parentWidget(); parent != nullptr; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            return area;
    }
    return nullptr;
}

struct StrayInput : ::testing::Test, SettingsFixture {
    // A widget reports focus only in the active window, so the focus checks need the window
    // activated first. The wait has a time limit, and running out of it fails the test.
    void openActive() {
        open();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }

    // The controls of the shown page that the keyboard can reach.
    std::vector<QWidget*> focusableControls() const {
        std::vector<QWidget*> controls;
        for (QWidget* widget : view->currentWidget()->findChildren<QWidget*>()) {
            // Visibility is asked relative to the view, so a control scrolled out of sight still
            // counts, while one hidden on its page does not.
            if (qobject_cast<QScrollBar*>(widget) || !widget->isVisibleTo(view.get()) || !widget->isEnabled())
                continue;
            // The bit test also accepts the strong and wheel policies, which include Tab focus. A
            // widget with a focus proxy is left out because setFocus would hand the focus to the
            // proxy.
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->focusProxy() == nullptr)
                controls.push_back(widget);
        }
        return controls;
    }
    // The pickers, sliders and spin boxes of the shown page.
    std::vector<QWidget*> valueControls() const {
        std::vector<QWidget*> controls;
        for (QWidget* widget : view->currentWidget()->findChildren<QWidget*>()) {
            // A scroll bar is a QAbstractSlider too and has to be taken out by hand, or the page's
            // own bar would count as a setting. Disabled controls stay in, unlike in
            // focusableControls.
            const bool valued =
                qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
                (qobject_cast<QAbstractSlider*>(widget) && !qobject_cast<QScrollBar*>(widget));
            if (valued && widget->isVisibleTo(view.get()))
                controls.push_back(widget);
        }
        return controls;
    }

    // One notch of the wheel towards the user (down the page) over the middle of `control`.
    static void turnWheel(QWidget& control) {
        const QPointF middle(control.width() / 2.0, control.height() / 2.0);
        // An angle delta of 120 is one notch of an ordinary wheel, and the minus sign turns it
        // towards the user.
        QWheelEvent event(middle, control.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the control, wherever the real pointer is. When the control ignores the
        // event, QApplication offers it to the parents, which is how it reaches the scroll area.
        QApplication::sendEvent(&control, &event);
        settleEvents();
    }
};

TEST_F(StrayInput, CtrlPageUpAndDownTurnThePageFromEveryControlAndReachNone) {
    openActive();
    const AppSettings before = model->state().settings();
    // Counts every announced change of the settings, so one that is made and then undone would
    // still be noticed.
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
    const int pages = view->count();
    int tried = 0;
    for (int page = 0; page < pages; ++page) {
        showPage(page);
        SCOPED_TRACE(view->tabText(page).toStdString());
        const std::vector<QWidget*> controls = focusableControls();
        EXPECT_FALSE(controls.empty());
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->metaObject()->className() +
                         (" " + control->accessibleName().toStdString()));
            // Both directions wrap around. With six pages, PageDown on page 5 leads to (5 + 1) % 6
            // = 0 and PageUp on page 0 to (0 + 6 - 1) % 6 = 5. Adding the page count first keeps
            // the remainder from going negative.
            for (const auto& [key, turned] : {std::pair{Qt::Key_PageDown, (page + 1) % pages},
                                              std::pair{Qt::Key_PageUp, (page + pages - 1) % pages}}) {
                // The previous key press turned the page away, and the control can take the focus
                // only while its own page is shown.
                view->setCurrentIndex(page);
                control->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(control->hasFocus());
                const std::string value = shownValue(*control);
                QTest::keyClick(control, key, Qt::ControlModifier);
                EXPECT_EQ(view->currentIndex(), turned);
                EXPECT_EQ(shownValue(*control), value);
                ++tried;
            }
        }
    }
    // Lets queued work finish before counting, so a change that arrives late is not missed.
    settleEvents();
    // Each control counts twice, once per key, so this asks for at least 21 controls and keeps the
    // loops from passing on nearly empty pages.
    EXPECT_GT(tried, 40);
    EXPECT_EQ(assignments.count(), 0);
    EXPECT_EQ(model->state().settings(), before);

    // Held down, the keys keep turning: five presses from the focused Size slider leave the size alone.
    showPage(testing::appearancePage);
    QSlider* size = byName<QSlider>("Size");
    ASSERT_NE(size, nullptr);
    size->setFocus(Qt::TabFocusReason);
    // The first press hides the slider's page, so each press goes to whichever widget has the
    // focus by then, as a held key would.
    for (int press = 0; press < 5; ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    settleEvents();
    // Five steps back from page 1 with six pages: 0, 5, 4, 3, 2, and (1 + 6 - 5) % 6 = 2.
    EXPECT_EQ(view->currentIndex(), (testing::appearancePage + pages - 5) % pages);
    EXPECT_EQ(model->state().settings().fontSize, before.fontSize);
}

TEST_F(StrayInput, TheWheelOverAControlWithoutFocusScrollsThePageAndChangesNothing) {
    openActive();
    const AppSettings before = model->state().settings();
    QSignalSpy assignments(&model->state(), &AppState::settingsChanged);
    int tried = 0;
    int scrolled = 0;
    for (int page = 0; page < view->count(); ++page) {
        showPage(page);
        SCOPED_TRACE(view->tabText(page).toStdString());
        for (QWidget* control : valueControls()) {
            SCOPED_TRACE(control->accessibleName().toStdString());
            // Parks the focus on the tab bar, so the control under the wheel is certain not to
            // have it.
            view->tabBar()->setFocus(Qt::TabFocusReason);
            QAbstractScrollArea* area = enclosingScrollArea(*control);
            ASSERT_NE(area, nullptr);
            // Starts from the top, so that any value above 0 after the notch comes from this turn
            // of the wheel.
            area->verticalScrollBar()->setValue(0);
            const std::string value = shownValue(*control);
            turnWheel(*control);
            EXPECT_FALSE(control->hasFocus()) << "the wheel gives no focus";
            EXPECT_EQ(shownValue(*control), value);
            // A page that fits its window has a scroll range of 0 and cannot move. The count of
            // scrolled controls makes sure below that at least one page was long enough to show
            // the scrolling.
            if (area->verticalScrollBar()->maximum() > 0) {
                EXPECT_GT(area->verticalScrollBar()->value(), 0) << "the page scrolls";
                ++scrolled;
            }
            ++tried;
        }
    }
    EXPECT_GE(tried, 15);
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(assignments.count(), 0);
    EXPECT_EQ(model->state().settings(), before);
}

TEST_F(StrayInput, AControlGivenTheFocusByAClickOrTabTakesTheWheel) {
    openActive();
    showPage(testing::appearancePage);
    QComboBox* surface = byName<QComboBox>("Surface");
    ASSERT_NE(surface, nullptr);
    const int shown = surface->currentIndex();
    surface->setFocus(Qt::TabFocusReason);
    turnWheel(*surface);
    // A notch down selects the next entry, so this needs a starting entry that is not the last.
    EXPECT_NE(surface->currentIndex(), shown);
    // No settings file was saved, so the model started from the defaults and a default AppSettings
    // serves as the value before.
    EXPECT_NE(model->state().settings().chromeMaterial, AppSettings().chromeMaterial);

    QSlider* size = byName<QSlider>("Size");
    ASSERT_NE(size, nullptr);
    size->ensurePolished();
    // Here the focus has to come from the click itself, not from a call to setFocus.
    QTest::mouseClick(size, Qt::LeftButton, Qt::NoModifier, QPoint(size->width() / 2, size->height() / 2));
    settleEvents();
    ASSERT_TRUE(size->hasFocus());
    // Read after the click, because pressing on the slider may already move it. Only the wheel's
    // own change is measured.
    const double fontSize = model->state().settings().fontSize;
    turnWheel(*size);
    EXPECT_NE(model->state().settings().fontSize, fontSize);
}

} // namespace
} // namespace ravlen
