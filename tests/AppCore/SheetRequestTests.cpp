// Asking and answering sheets in the model: the host form's rules, the window actions a question
// turns off, and the quick terminal's question going with its last tab.

#include "AppCore/ActionState.h"
#include "AppCore/HostDrafts.h"
#include "common/AppTestSupport.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// A port goes through three outcomes here: blank text is accepted as no port, a signed whole
// number is accepted as it stands, and everything else in the table is refused with one fixed
// message. No range is applied at this stage, so 0 and -22 pass.
TEST(HostDrafts, APortIsASignedDecimalNumberWithBlanksAroundIt) {
    struct Case {
        std::string text;
        // The inner optional is the parsed value: set around an empty inner one means blank text
        // was accepted as "no port", which must stay distinct from both a refusal and the number
        // 0.
        std::optional<std::optional<std::int64_t>> port; // none: refused
    };
    // The trimmed blanks include the no-break space and the em space but not the line break, so
    // "22\n" is refused while " 22 " gives 22. One sign may touch the digits. The 25-digit number
    // does not fit in 64 bits and is refused instead of wrapping or being cut to the largest
    // value.
    const std::vector<Case> cases = {
        {"", std::optional<std::int64_t>()},
        {" \t ", std::optional<std::int64_t>()},
        {" 22 ", std::optional<std::int64_t>(22)},
        {"+22", std::optional<std::int64_t>(22)},
        {"-22", std::optional<std::int64_t>(-22)},
        {"\u00a022\u2003", std::optional<std::int64_t>(22)},
        {"0", std::optional<std::int64_t>(0)},
        {"22a", std::nullopt},
        {"2 2", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-22", std::nullopt},
        {"++22", std::nullopt},
        {"22\n", std::nullopt},
        {"1234567890123456789012345", std::nullopt},
    };
    test::forEachCase(cases, [](const Case& c) {
        const auto parsed = HostDrafts::port(c.text);
        ASSERT_EQ(parsed.ok(), c.port.has_value());
        if (parsed.ok())
            EXPECT_EQ(*parsed, *c.port);
        else
            EXPECT_EQ(parsed.error(), "The port must be a number.");
    });
}

TEST(HostDrafts, TheProfileKeepsFieldsAsTypedButTrimsTheHost) {
    HostDraft draft;
    draft.host = "  127.0.0.2 ";
    draft.user = "   ";
    draft.group = "lab";
    auto made = HostDrafts::profile(draft);
    // An empty user becomes no user at all, but three spaces are passed on untrimmed and make the
    // whole profile fail.
    ASSERT_FALSE(made.ok()) << "a user of spaces is judged by the builder";

    draft.user = "";
    made = HostDrafts::profile(draft);
    ASSERT_TRUE(made.ok()) << made.error();
    // With no label typed, the host text stands in for it exactly as typed, blanks included, while
    // the host field itself is trimmed.
    EXPECT_EQ(made->label, "  127.0.0.2 ");
    EXPECT_EQ(made->host, "127.0.0.2");
    EXPECT_EQ(made->user, std::nullopt);
    EXPECT_EQ(made->proxyJump, std::nullopt);
    EXPECT_EQ(made->group, "lab");
    EXPECT_FALSE(made->isFavorite);
    EXPECT_EQ(made->source, SSHHostProfile::Source::manual);

    // A label does not make up for a missing host: the fallback works from host to label and not
    // the other way.
    draft.label = "db";
    draft.host = "";
    made = HostDrafts::profile(draft);
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error(), "The host value is empty.");

    // The round trip turns the port text into a number and back into the same text. The draft
    // carries the profile's id and is not marked new, so it still refers to the profile it came
    // from.
    const SSHHostProfile round = *HostDrafts::profile([] {
        HostDraft edited;
        edited.host = "127.0.0.3";
        edited.port = "2222";
        return edited;
    }());
    const HostDraft again = HostDrafts::editing(round);
    EXPECT_FALSE(again.isNew);
    EXPECT_EQ(again.port, "2222");
    EXPECT_EQ(again.id, round.id);
}

class SheetRequests : public ::testing::Test, public ModelFixture {};

TEST_F(SheetRequests, AQuestionTurnsTheWindowsActionsOffButNotTheApplications) {
    AppModel& model = makeModel();
    appActive = true;
    WindowState& window = *model.windows().openWindow();
    // The active window is looked up through an active application and a key controller, so both
    // are set before any menu item is read. The enabled split just below shows that later disabled
    // results come from the sheet.
    controllers.back()->key = true;
    ASSERT_EQ(model.windows().activeWindowState(), &window);
    EXPECT_TRUE(ActionState::menuItem(AppAction::splitRight, &model).enabled);
    model.requestSaveWorkspace(window);
    for (AppAction action : allCases<AppAction>()) {
        const bool enabled = ActionState::menuItem(action, &model).enabled;
        // An application action is compared with its state without sheets, not with true, because
        // it may be off for a reason of its own.
        if (ActionState::actsOnTheApplication(action))
            EXPECT_EQ(enabled, ActionState::itemIgnoringSheets(action, &model).enabled) << caseText(action);
        else
            EXPECT_FALSE(enabled) << caseText(action);
    }
    // These three are named outright, so the loop above cannot pass merely because the
    // application's actions were off in both readings.
    for (AppAction action : {AppAction::newWindow, AppAction::openSettings, AppAction::toggleQuickTerminal})
        EXPECT_TRUE(ActionState::menuItem(action, &model).enabled) << caseText(action);
    model.dismissSheet(window);
    EXPECT_TRUE(ActionState::menuItem(AppAction::splitRight, &model).enabled);
    model.terminateAllSessions();
}

// A quick terminal that owns its window state, as the running one does.
struct OwningQuickTerminal final : QuickTerminal {
    OwningQuickTerminal()
        : own(std::make_unique<WindowState>(WindowID::random(), std::vector<TabModel>{shellTab()},
                                            std::nullopt, false)) {
        own->setIsQuickTerminal(true);
    }
    WindowState* state() const override { return own.get(); }
    WindowController* window() const override { return nullptr; }
    void show() override {}
    void updateHotKey() override {}
    void unregisterHotKey() override {}
    void applyAppearance() override {}
    void screensChanged() override {}
    // The sheet is looked at during the call itself, because a check after the close could not
    // tell whether the question went before or after this notice.
    void tabsDidEmpty() override { sheetWhenEmptied = own->sheet().has_value(); }
    std::unique_ptr<WindowState> own;
    // Stays empty until the notice arrives. Comparing it with false therefore fails both when the
    // sheet was still up and when the notice never came.
    std::optional<bool> sheetWhenEmptied;
};

TEST_F(SheetRequests, TheQuickTerminalsLastTabTakesItsQuestionAlongAndReleasesAHeldLine) {
    AppModel& model = makeModel();
    auto quick = std::make_unique<OwningQuickTerminal>();
    // Ownership moves into the model two lines down, so this plain pointer is kept for reading the
    // terminal afterwards.
    OwningQuickTerminal* terminal = quick.get();
    model.setQuickTerminal(std::move(quick));
    int cancelled = 0;
    CommandConfirmation held;
    held.title = "Send this command to 1 other session?";
    held.proposal = ProposedCommand::make("rm -rf victim", std::nullopt, std::nullopt, true);
    // A counter instead of a flag, so that cancelling the held line twice would show as 2.
    held.onCancelled = [&cancelled] { ++cancelled; };
    WindowState& state = *terminal->state();
    state.setSheet(SheetKind{SheetKind::CommandConfirm{held}});
    model.closeTab(state.tabs()[0].id, state, true);
    EXPECT_EQ(terminal->sheetWhenEmptied, false);
    EXPECT_EQ(cancelled, 1);
    model.terminateAllSessions();
}

TEST_F(SheetRequests, TheRenameSheetsStartFromTheCustomTitleElseTheShownOne) {
    AppModel& model = makeModel();
    WindowState& window = *model.windows().openWindow();
    const PaneID pane = firstPane(window);
    const TabID tab = window.tabs()[0].id;
    struct Case {
        std::string name;
        std::optional<std::string> custom;
        bool shownTitle;
    };
    // An empty custom title still counts as set: the sheet then starts empty and does not fall
    // back to the shown title. Blanks around a title are kept too.
    const std::vector<Case> cases = {
        {"none", std::nullopt, true},
        {"set", "build", false},
        {"spaces kept", "  build ", false},
        {"empty", "", false},
    };
    test::forEachCase(cases, [&](const Case& c) {
        // The tab and its pane get the same custom title, so one case serves both rename sheets.
        window.updateTab(0, [&](TabModel& changed) {
            changed.customTitle = c.custom;
            changed.update(pane, [&](PaneDescriptor& descriptor) { descriptor.customTitle = c.custom; });
        });
        model.requestRenameTab(tab, window);
        // std::get throws if another kind of sheet is up, so this also checks the kind. The pane
        // request further down replaces the tab's sheet without a dismissal in between.
        EXPECT_EQ(std::get<SheetKind::RenameTab>(window.sheet()->value).current,
                  c.shownTitle ? model.tabTitle(window.tabs()[0]) : *c.custom);
        model.requestRenamePane(pane, window);
        EXPECT_EQ(std::get<SheetKind::RenamePane>(window.sheet()->value).current,
                  c.shownTitle ? model.paneTitle(pane) : *c.custom);
    });
    // A space, a tab and the ideographic space together still make a blank name, so nothing is
    // saved and the count below starts from zero.
    model.saveWorkspaceUnlessBlank(" \t\u3000");
    EXPECT_TRUE(model.state().savedWorkspaces().empty());
    model.saveWorkspaceUnlessBlank("\n");
    EXPECT_EQ(model.state().savedWorkspaces().size(), 1u) << "a line break is not a blank";
    model.terminateAllSessions();
}

} // namespace
} // namespace ravlen::testing
