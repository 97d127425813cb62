// The status bar's item list as data, and how its items share a narrow bar.

#include "Views/StatusBar/StatusBarFit.h"
#include "Views/StatusBar/StatusBarItems.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using StatusBarItems::Tint;

// Each item as "help=text", the completion in brackets, the groups split by " | ".
std::string describe(const StatusBarItems::Content& content) {
    // Nothing else is read from a blank content, so the other fields do not matter in that case.
    if (content.blank)
        return "(blank)";
    std::string text;
    for (const auto& item : content.leading)
        text += item.help + "=" + item.text + "; ";
    // Written even when a group is empty, so an item that lands in the wrong group changes the
    // text. The completion comes right after it, ahead of the trailing items.
    text += "|";
    if (content.completion)
        text += " [" + content.completion->help + "=" + content.completion->text + "]";
    for (const auto& item : content.trailing)
        text += " " + item.help + "=" + item.text + ";";
    return text;
}

// The base the cases copy and change: an idle local shell with no foreground job and no reported
// host. Size is left at its default, which the table expects to be 80×24. The memory figure is set
// but must not show until a job runs.
StatusBarItems::SessionFacts shellAtPrompt() {
    StatusBarItems::SessionFacts facts;
    facts.status = SessionStatus::running(42);
    facts.workingDirectory = "/home/me/src";
    facts.foregroundProcessName = "bash";
    facts.residentBytes = 4 * 1024 * 1024;
    return facts;
}

TEST(StatusBarItems, ItemsFollowTheSessionTheHostAndTheCompletion) {
    // A fixed time, so durations do not depend on the machine's clock.
    const Scheduler::WallTime now = Scheduler::WallTime{} + 1000h;
    struct Case {
        std::string name;
        std::optional<StatusBarItems::SessionFacts> session;
        std::optional<std::string> remoteHost;
        std::optional<std::string> git;
        std::optional<CommandCompletion> completion;
        std::string expected;
    };
    // Gives "make · 1m 5s" from the 65 seconds, 125% from a load of 1.254, and 4 MB from the
    // base's 4 × 1024 × 1024 bytes.
    auto running = shellAtPrompt();
    running.hasForegroundJob = true;
    running.foregroundProcessName = "make";
    running.foregroundSince = now - 65s;
    running.cpuLoad = 1.254;
    // The load is still set here, yet the whole load and memory item is expected to go when the
    // memory is missing.
    auto noStart = running;
    noStart.foregroundSince.reset();
    noStart.residentBytes.reset();
    // A job without a name is not shown as a running task: the program falls back to "shell", and
    // time, load and memory stay out.
    auto nameless = running;
    nameless.foregroundProcessName.reset();
    auto exited = shellAtPrompt();
    exited.status = SessionStatus::exited(PTYExitStatus::exited(1));
    auto failed = shellAtPrompt();
    failed.status = SessionStatus::failed("no such file");
    // Without a directory the item is left out, not shown empty.
    failed.workingDirectory.reset();
    auto notStarted = StatusBarItems::SessionFacts{};
    // The facts hold a directory in both remote cases, but it shows only when the session itself
    // reports the remote host. The "db1" case has no such report, so its directory stays out.
    auto reported = shellAtPrompt();
    reported.reportedRemoteHost = "build-box";
    auto unnamedShell = shellAtPrompt();
    unnamedShell.foregroundProcessName.reset();
    unnamedShell.columns = 132;
    unnamedShell.rows = 43;

    // The end shared by the cases of default size. The last case has its own size and spells its
    // end out.
    const std::string tail = " Encoding=UTF-8; Terminal size (columns \u00D7 rows)=80\u00D724;";
    // The git summary is passed through as given. In the completion case 12.7 seconds become
    // "12s": the fraction is cut off, not rounded.
    const std::vector<Case> cases = {
        {"no session", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "(blank)"},
        {"local shell in a work tree", shellAtPrompt(), std::nullopt, "main \u21912 \u25CF3", std::nullopt,
         "Local session=local; Working directory=~/src; Git branch=main \u21912 \u25CF3; | Foreground "
         "program=bash;" +
             tail},
        {"remote without a directory report", shellAtPrompt(), "db1", std::nullopt, std::nullopt,
         "Remote host=db1; | Foreground program=bash;" + tail},
        {"remote with a directory report", reported, "build-box", std::nullopt, std::nullopt,
         "Remote host=build-box; Working directory=~/src; | Foreground program=bash;" + tail},
        {"running job with its load and memory", running, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; Working directory=~/src; | Running task=make \u00B7 1m 5s; CPU and memory of "
         "the running task=125% \u00B7 4 MB;" +
             tail},
        {"job without a start time or a sample", noStart, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; Working directory=~/src; | Running task=make;" + tail},
        {"job whose name is not known yet", nameless, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; Working directory=~/src; | Foreground program=shell;" + tail},
        {"completion", shellAtPrompt(), std::nullopt, std::nullopt,
         CommandCompletion{Uuid::random(), "sleep", 12.7},
         "Local session=local; Working directory=~/src; | [Last command=sleep ended \u00B7 12s] Foreground "
         "program=bash;" +
             tail},
        {"exited", exited, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; Working directory=~/src; | Process state=Exited (1);" + tail},
        {"failed", failed, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; | Process state=Failed: no such file;" + tail},
        {"not started", notStarted, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; | Process state=Not started;" + tail},
        {"no process name, another size", unnamedShell, std::nullopt, std::nullopt, std::nullopt,
         "Local session=local; Working directory=~/src; | Foreground program=shell; Encoding=UTF-8; Terminal "
         "size (columns \u00D7 rows)=132\u00D743;"},
    };
    test::forEachCase(cases, [&](const Case& item) {
        // Built anew for each case, so nothing leaks from one to the next. The home folder is what
        // turns /home/me/src into ~/src.
        StatusBarItems::Inputs inputs;
        inputs.session = item.session;
        inputs.remoteHost = item.remoteHost;
        inputs.gitSummary = item.git;
        inputs.completion = item.completion;
        inputs.now = now;
        inputs.homeFolder = "/home/me";
        EXPECT_EQ(describe(StatusBarItems::compute(inputs)), item.expected);
    });
}

TEST(StatusBarItems, ColoursAndIconsFollowTheItem) {
    StatusBarItems::Inputs inputs;
    auto session = shellAtPrompt();
    // Status 0 reads plain "Exited", while status 1 in the table above reads "Exited (1)". The
    // warning tint applies even to the zero status.
    session.status = SessionStatus::exited(PTYExitStatus::exited(0));
    inputs.session = session;
    inputs.remoteHost = "db1";
    inputs.completion = CommandCompletion{Uuid::random(), "make", 3};
    const auto content = StatusBarItems::compute(inputs);
    // Stops here on a blank content, since the checks below take the first and last items and the
    // completion without looking.
    ASSERT_FALSE(content.blank);
    EXPECT_EQ(content.leading.front(), (StatusBarItems::Item{"network", "db1", "Remote host", Tint::accent}));
    EXPECT_EQ(content.completion->symbol, "flag.checkered");
    EXPECT_EQ(content.completion->tint, Tint::accent);
    EXPECT_EQ(content.trailing.front(),
              (StatusBarItems::Item{"stop.circle", "Exited", "Process state", Tint::warning}));
    // The terminal size, which closes the trailing group.
    EXPECT_EQ(content.trailing.back().symbol, "rectangle.dashed");
}

// Widths and minimums are matched by index, and the result keeps that order. Items above a common
// limit are cut down to it while shorter ones keep their width: for 200 there is 200 - 50 - 40 =
// 110 left for the long one, and for 240 the two long ones get (240 - 40) / 2 = 100 each.
TEST(StatusBarFit, TheLongestItemsGiveWayFirstAndNeverBelowTheirMinimum) {
    struct Case {
        std::string name;
        std::vector<int> natural;
        std::vector<int> minimum;
        int available;
        std::vector<int> expected;
    };
    // Minimums win over the space available: for 50 the result still adds up to 20 + 20 + 30 = 70.
    // A minimum never widens an item, so one of natural width 10 stays at 10 and leaves 90 of 100
    // to its neighbour.
    const std::vector<Case> cases = {
        {"everything fits", {50, 300, 40}, {20, 20, 20}, 400, {50, 300, 40}},
        {"the long one is cut", {50, 300, 40}, {20, 20, 20}, 200, {50, 110, 40}},
        {"two long ones share the cut", {200, 300, 40}, {20, 20, 20}, 240, {100, 100, 40}},
        {"minimums hold", {200, 300, 40}, {20, 20, 30}, 50, {20, 20, 30}},
        {"an item narrower than its minimum keeps its width", {10, 300}, {20, 20}, 100, {10, 90}},
        {"nothing to place", {}, {}, 10, {}},
    };
    test::forEachCase(cases, [](const Case& item) {
        EXPECT_EQ(StatusBarFit::widths(item.natural, item.minimum, item.available), item.expected);
    });
}

} // namespace
} // namespace ravlen
