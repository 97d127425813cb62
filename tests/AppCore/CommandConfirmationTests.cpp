// A window's command confirmation is answered at most once, and cancelled once when the window drops
// it unanswered.

#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// Counts calls rather than keeping flags, so an answer that got through twice shows up as 2.
struct Answers {
    int approved = 0;
    int cancelled = 0;
    bool operator==(const Answers&) const = default;
};

// GoogleTest prints both sides of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& stream, const Answers& answers) {
    return stream << answers.approved << " approved, " << answers.cancelled << " cancelled";
}

// The handlers hold a reference to the counters, which must outlive each sheet and copy that may
// still call them. They count every call and have no guard of their own, so the at-most-once rule
// has to come from the window that shows the sheet.
SheetKind confirmationSheet(Answers& answers) {
    CommandConfirmation confirmation;
    confirmation.title = "Run this suggested command?";
    confirmation.proposal = ProposedCommand::make("ls", std::nullopt, std::nullopt, false);
    confirmation.onApproved = [&answers](const ApprovedCommand&) { ++answers.approved; };
    confirmation.onCancelled = [&answers] { ++answers.cancelled; };
    return SheetKind{SheetKind::CommandConfirm{std::move(confirmation)}};
}

// Returns a copy of the confirmation as the window holds it, with the window's handlers, not those
// passed in. The window must be showing a command confirmation: std::get throws for another kind
// of sheet.
CommandConfirmation shown(const WindowState& window) {
    return std::get<SheetKind::CommandConfirm>(window.sheet()->value).confirmation;
}

// Each case runs its steps on a new window and new counters, then compares both counts, so an
// extra cancel after an approval fails as surely as a missing one.
TEST(CommandConfirmation, AnsweredAtMostOnceAndCancelledWhenDroppedUnanswered) {
    struct Case {
        const char* name;
        std::function<void(WindowState&, Answers&)> steps;
        Answers expected;
    };
    const Case cases[] = {
        {"replaced by another sheet",
         [](WindowState& window, Answers& answers) {
             window.setSheet(confirmationSheet(answers));
             window.setSheet(SheetKind{SheetKind::ClipboardWrite{"text", "vim"}});
             window.setSheet(std::nullopt);
         },
         {0, 1}},
        {"cleared, then cleared again",
         [](WindowState& window, Answers& answers) {
             window.setSheet(confirmationSheet(answers));
             window.setSheet(std::nullopt);
             window.setSheet(std::nullopt);
         },
         {0, 1}},
        {"approved twice, cancelled, then cleared",
         [](WindowState& window, Answers& answers) {
             window.setSheet(confirmationSheet(answers));
             const CommandConfirmation confirmation = shown(window);
             // The first approval uses up the answer. The second, the cancel and the clearing of
             // the sheet must all add nothing, which leaves 1 approved and 0 cancelled.
             confirmation.onApproved(ApprovedCommand{});
             confirmation.onApproved(ApprovedCommand{});
             confirmation.onCancelled();
             window.setSheet(std::nullopt);
         },
         {1, 0}},
        {"cancelled by the user, then replaced",
         [](WindowState& window, Answers& answers) {
             window.setSheet(confirmationSheet(answers));
             // The user's cancel is the one that counts; replacing the sheet afterwards must not
             // cancel again.
             shown(window).onCancelled();
             window.setSheet(SheetKind{SheetKind::SaveWorkspace{}});
         },
         {0, 1}},
        {"shown again under the same id, then approved",
         [](WindowState& window, Answers& answers) {
             window.setSheet(confirmationSheet(answers));
             // Setting the same confirmation again is not a drop: it must neither cancel it nor
             // use up its answer, so the approval below still counts.
             window.setSheet(*window.sheet());
             window.setSheet(*window.sheet());
             shown(window).onApproved(ApprovedCommand{});
             window.setSheet(std::nullopt);
         },
         {1, 0}},
        {"a copy taken before a replacement answers nothing after it",
         [](WindowState& window, Answers& answers) {
             window.setSheet(confirmationSheet(answers));
             const CommandConfirmation copy = shown(window);
             // Replacing the first confirmation cancels it, so the old copy's approval is ignored.
             // Clearing the sheet then cancels the second one: 0 approved, 2 cancelled.
             window.setSheet(confirmationSheet(answers));
             copy.onApproved(ApprovedCommand{});
             window.setSheet(std::nullopt);
         },
         {0, 2}},
    };
    for (const Case& item : cases) {
        WindowState window(WindowID::random(), {shellTab()}, std::nullopt, false);
        Answers answers;
        item.steps(window, answers);
        EXPECT_EQ(answers, item.expected) << item.name;
    }
}

TEST(CommandConfirmation, AWindowRemovedWithAConfirmationCancelsItOnce) {
    ModelFixture fixture;
    AppModel& model = fixture.makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    Answers answers;
    window->setSheet(confirmationSheet(answers));
    // Taken before the removal, because the window is not to be used after it. The late cancel
    // through this copy must not raise the count to 2.
    const CommandConfirmation copy = shown(*window);
    model.windows().removeWindow(*window);
    copy.onCancelled();
    EXPECT_EQ(answers, (Answers{0, 1}));
}

} // namespace
} // namespace ravlen::testing
