// Focus tracking in a window of real widgets: terminal views and a text field.

#include "Views/Panes/RavTerminalView.h"
#include "common/AppTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// A window controller over a plain widget window that reports every focus change to the model.
class WidgetController final : public WindowController {
public:
    // The window owns the field and the button as their parent, so both go away with it. The watch
    // keeps references to the model and the window state, so both must outlive the connection.
    WidgetController(AppModel& model, WindowState& state) : model(model) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field = new QLineEdit(&window));
        layout->addWidget(button = new QPushButton("Button", &window));
        // Only focus landing inside this window is reported. When focus leaves the application,
        // now is null, and when it goes to another window the check on window() fails, so the
        // model hears nothing in either case.
        focusWatch = QObject::connect(qApp, &QApplication::focusChanged, &window,
                                      [&model, &state, this](QWidget*, QWidget* now) {
                                          if (now && now->window() == &window)
                                              model.viewDidBecomeFirstResponder(now, state);
                                      });
    }
    // Closing the window moves the focus; the model hears nothing of it while it goes away.
    ~WidgetController() override { QObject::disconnect(focusWatch); }

    // Adding a view to the layout makes it a child of the window, and that is what lets paneView
    // find it.
    void add(QWidget* view) { window.layout()->addWidget(view); }

    // Showing does nothing here, so the window stays hidden until SetUp has put the pane views in
    // its layout and shows it directly.
    void show() override {}
    void close() override {}
    bool isKey() const override { return window.isActiveWindow(); }
    bool isMain() const override { return false; }
    Rect frame() const override { return {}; }
    void setFrame(const Rect&, bool) override {}
    bool isFullScreen() const override { return false; }
    void toggleFullScreen() override {}
    std::optional<Rect> frameBeforeFullScreen() const override { return std::nullopt; }
    Rect canvasBounds() const override { return {0, 0, 1000, 700}; }
    void applyAppearance() override {}
    void setTrafficLights(bool) override {}
    // This is the focus widget the window remembers, even while it is inactive. The tests compare
    // against QApplication::focusWidget(), which is the widget that really has the keyboard.
    QObject* firstResponder() const override { return window.focusWidget(); }
    bool showsPane(const PaneID& pane) const override { return paneView(pane) != nullptr; }
    // The pane must have a view in this window, as showsPane reports, because the pointer is used
    // unchecked.
    void focusPane(const PaneID& pane) override { paneView(pane)->setFocus(Qt::OtherFocusReason); }
    std::optional<PaneID> paneWithKeyboard() const override {
        return window.focusWidget() ? model.panes().paneForView(window.focusWidget()) : std::nullopt;
    }
    bool firstResponderEditsText() const override { return qobject_cast<QLineEdit*>(window.focusWidget()); }

    // Null means either that the pane has no session or that its view has not joined this window.
    QWidget* paneView(const PaneID& pane) const {
        TerminalSession* session = model.panes().session(pane);
        QWidget* view = session ? &RavTerminalView::of(*session) : nullptr;
        return view && view->window() == &window ? view : nullptr;
    }

    AppModel& model;
    QMetaObject::Connection focusWatch;
    QWidget window;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
};

// One window holds two tabs: the first is split into p1 and p2, the second has p3 alone. The three
// views share one plain layout, whichever tab is selected.
class Focus : public ::testing::Test, public ModelFixture {
protected:
    void SetUp() override {
        // The factory hands the controller over to its caller and keeps only a plain pointer in
        // widgets, which is valid as long as the window's controller lives.
        environment.windowFactory = [this](WindowState& state, AppModel& owner, const Rect&) {
            auto controller = std::make_unique<WidgetController>(owner, state);
            widgets = controller.get();
            return controller;
        };
        AppModel& model = makeModel();
        TabModel first = shellTab();
        p1 = first.panes.front().id;
        p2 = PaneID::random();
        first.split(p1, SplitAxis::horizontal, PaneDescriptor{p2, SessionKind::localShell()}, false);
        const TabModel second = shellTab();
        p3 = second.panes.front().id;
        window = model.windows().openWindow(std::vector<TabModel>{first, second});
        // Each pane needs a session by now, p3 in the second tab included, since the result is
        // dereferenced.
        for (const PaneID& pane : window->allPanes())
            widgets->add(&RavTerminalView::of(*model.panes().session(pane)));
        widgets->window.show();
        widgets->window.activateWindow();
        // Without an active window QApplication::focusWidget() stays null, so a failure here ends
        // the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widgets->window));
    }

    // Panes of all tabs are collected in window order, so comparing with a list of one also proves
    // that the other flags are clear.
    std::vector<PaneID> flagged() const {
        std::vector<PaneID> panes;
        for (const PaneID& pane : window->allPanes()) {
            if (model->panes().session(pane)->isFocused())
                panes.push_back(pane);
        }
        return panes;
    }

    QWidget* view(const PaneID& pane) const { return &RavTerminalView::of(*model->panes().session(pane)); }

    WidgetController* widgets = nullptr;
    WindowState* window = nullptr;
    PaneID p1, p2, p3;
};

TEST_F(Focus, ATextFieldClearsEveryFlagAndAPaneTakingTheKeyboardSetsOnlyItsOwn) {
    model->focus(p2, *window);
    EXPECT_EQ(QApplication::focusWidget(), view(p2));
    EXPECT_EQ(flagged(), std::vector<PaneID>{p2});

    // The model is not called here. It learns of the change through the focus watch, finds no pane
    // behind the field and clears the flag of p2.
    widgets->field->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), widgets->field);
    EXPECT_TRUE(flagged().empty());

    // Focus set straight on the view, as a click would do, must also move the window's focused
    // pane from p2 to p1.
    view(p1)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(window->focusedPane(), p1);
    EXPECT_EQ(flagged(), std::vector<PaneID>{p1});
}

TEST_F(Focus, FocusingAPaneSelectsItsTabAndMovesTheZoom) {
    window->updateTab(0, [&](TabModel& tab) { tab.zoomedPane = p1; });
    model->focus(p2, *window);
    EXPECT_EQ(window->tabs()[0].zoomedPane, p2);
    // Focusing the pane that is already focused must leave the zoom on it, not toggle it off.
    model->focus(p2, *window);
    EXPECT_EQ(window->tabs()[0].zoomedPane, p2);

    model->focus(p3, *window);
    EXPECT_EQ(window->selectedTabID(), window->tabs()[1].id);
    EXPECT_EQ(QApplication::focusWidget(), view(p3));
    // Panes of tabs that are not selected are never flagged.
    EXPECT_EQ(flagged(), std::vector<PaneID>{p3});
}

TEST_F(Focus, AnOpenPaletteOrAnEditedFieldKeepsTheKeyboard) {
    model->focus(p1, *window);
    window->setPaletteVisible(true);
    // p1 is still the focused pane and a button does not edit text, so the open palette alone
    // makes the claim fail.
    widgets->button->setFocus();
    model->claimFocusIfNeeded(p1);
    EXPECT_EQ(QApplication::focusWidget(), widgets->button);

    window->setPaletteVisible(false);
    // With the palette closed, the line edit is now the only reason to refuse, through
    // firstResponderEditsText.
    widgets->field->setFocus();
    model->claimFocusIfNeeded(p1);
    EXPECT_EQ(QApplication::focusWidget(), widgets->field);

    // With neither palette nor text field in the way, the claim depends on the pane: p2 is refused
    // and p1 gets the keyboard.
    widgets->button->setFocus();
    model->claimFocusIfNeeded(p2); // not the focused pane
    EXPECT_EQ(QApplication::focusWidget(), widgets->button);
    model->claimFocusIfNeeded(p1);
    EXPECT_EQ(QApplication::focusWidget(), view(p1));
}

TEST_F(Focus, TheKeyboardFollowsTheRingWhateverSheetTheWindowHolds) {
    // A split while a sheet waits unanswered: the new pane takes the ring before its view joins.
    model->focus(p1, *window);
    window->setSheet(SheetKind{SheetKind::ClipboardWrite{"copied", "printf"}});
    // Writing the tab directly moves the ring to p2 but leaves the keyboard on p1. The claim has
    // to bring the two together although a sheet is set.
    window->updateTab(0, [&](TabModel& tab) { tab.focusedPane = p2; });
    model->claimFocusIfNeeded(p2);
    EXPECT_EQ(window->focusedPane(), p2);
    EXPECT_EQ(QApplication::focusWidget(), view(p2)) << "keys go where the ring is";
    EXPECT_EQ(flagged(), std::vector<PaneID>{p2});

    // The sheet's own field keeps the keyboard until the sheet is answered.
    widgets->field->setFocus();
    // The ring moves to p1 while the field is being edited. Neither a claim nor an explicit focus
    // may take the keyboard, so the ring and the keyboard differ until closeSheet hands the
    // keyboard to p1.
    window->updateTab(0, [&](TabModel& tab) { tab.focusedPane = p1; });
    model->claimFocusIfNeeded(p1);
    model->focus(p1, *window);
    EXPECT_EQ(QApplication::focusWidget(), widgets->field);
    EXPECT_TRUE(flagged().empty()) << "no pane shows the keyboard while the sheet has it";
    model->closeSheet(*window);
    EXPECT_EQ(QApplication::focusWidget(), view(p1));
    EXPECT_EQ(flagged(), std::vector<PaneID>{p1});
}

TEST_F(Focus, TheSecondAttemptFindsAViewThatJoinsLater) {
    model->focus(p1, *window);
    widgets->button->setFocus();
    model->focusCurrentPane(*window);
    EXPECT_EQ(QApplication::focusWidget(), view(p1));
    // The first attempt has already succeeded, so the button takes the keyboard back to make the
    // second one visible. Advancing the scheduler by zero runs what is already due, and the view
    // must have the keyboard again.
    widgets->button->setFocus();
    scheduler.advance(std::chrono::milliseconds(0));
    EXPECT_EQ(QApplication::focusWidget(), view(p1));
}

} // namespace
} // namespace ravlen::testing
