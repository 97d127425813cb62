// Reports delivered to the session: titles, directories, bells, clipboard, and the wake signal.

#include "ScreenHelpers.h"
#include "TerminalEngine/Base64.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

// Flattens each callback into one line of text in call order, so a single vector comparison checks
// both what was delivered and in which order. The clipboard read is logged as well, so a test sees
// the request even when no answer follows it.
struct ReportRecorder : TerminalReports {
    std::vector<std::string> events;
    // Left unset, clipboardRead returns nullopt, which stands for a session that gives no
    // clipboard text.
    std::optional<std::string> clipboardText;

    void titleChanged(std::string_view title) override { events.push_back("title " + std::string(title)); }
    void workingDirectoryReported(std::optional<std::string_view> text) override {
        // An absent directory gets its own wording, so it can't be confused with an empty text,
        // which would be recorded as "directory " with nothing after it.
        events.push_back(text ? "directory " + std::string(*text) : "directory absent");
    }
    void send(std::string_view bytes, SendKind kind) override {
        events.push_back((kind == SendKind::reply ? "reply " : "send ") + std::string(bytes));
    }
    void bell() override { events.push_back("bell"); }
    void clipboardWrite(std::string_view bytes) override {
        events.push_back("clipboard " + std::string(bytes));
    }
    std::optional<std::string> clipboardRead() override {
        events.push_back("clipboard read");
        return clipboardText;
    }
};

struct ReportCase {
    const char* name;
    std::string input;
    std::vector<std::string> events;
};

// An empty event list asserts that nothing at all is delivered. Titles merge only when they are
// adjacent: "a" then "b" gives just "title b", but a bell between them keeps both, because
// dropping the first would lose its place before the bell.
TEST(TerminalReports, DeliversProgramReportsInOrder) {
    const std::vector<ReportCase> cases = {
        {"OSC 2 title", "\x1b]2;hello\x07", {"title hello"}},
        {"OSC 0 title with ST", "\x1b]0;hi there\x1b\\", {"title hi there"}},
        {"OSC 1 alone is not a title", "\x1b]1;icon\x07", {}},
        {"a burst of titles keeps the newest", "\x1b]2;a\x07\x1b]2;b\x07", {"title b"}},
        {"titles separated by other reports all arrive",
         "\x1b]2;a\x07\x07\x1b]2;b\x07",
         {"title a", "bell", "title b"}},
        {"OSC 7", "\x1b]7;file://host/tmp/x\x07", {"directory file://host/tmp/x"}},
        {"empty OSC 7", "\x1b]7;\x07", {"directory absent"}},
        {"every BEL rings",
         "a\x07"
         "b\x07",
         {"bell", "bell"}},
        {"a BEL ending a string is not a bell", "\x1b]2;t\x07", {"title t"}},
        {"OSC 52 write is decoded", "\x1b]52;c;aGVsbG8=\x07", {"clipboard hello"}},
        {"OSC 52 without padding", "\x1b]52;c;aGk\x07", {"clipboard hi"}},
        {"OSC 52 with invalid base64 is dropped", "\x1b]52;c;a*b\x07", {}},
        {"replies come as engine replies", "\x1b[5n", {"reply \x1b[0n"}},
        {"title, bell and reply keep their order",
         "\x1b]2;t\x07\x07\x1b[5n",
         {"title t", "bell", "reply \x1b[0n"}},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal(sized(10, 4));
        terminal.feed(c.input);
        // The recorder appears only after the whole input is fed, so its events show what the
        // terminal held back and in which order.
        ReportRecorder recorder;
        terminal.deliverReports(recorder);
        EXPECT_EQ(recorder.events, c.events);
    }
}

// The answer is built during deliverReports: the recorder supplies "hi", which comes back through
// send as the base64 text "aGk=". Without clipboard text there is no reply, not even an empty one.
TEST(TerminalReports, ClipboardReadIsAnsweredOnDelivery) {
    Terminal terminal(sized(10, 4));
    terminal.feed("\x1b]52;c;?\x07");
    ReportRecorder withText;
    withText.clipboardText = "hi";
    terminal.deliverReports(withText);
    EXPECT_EQ(withText.events, (std::vector<std::string>{"clipboard read", "reply \x1b]52;c;aGk=\x1b\\"}));

    // The same terminal is used again, so the single read below also shows that the first request
    // is not delivered twice.
    terminal.feed("\x1b]52;c;?\x07");
    ReportRecorder withoutText;
    terminal.deliverReports(withoutText);
    EXPECT_EQ(withoutText.events, (std::vector<std::string>{"clipboard read"}));
}

TEST(TerminalReports, ClipboardWritesUpToOneMebibyte) {
    const std::string largest(std::size_t(1) << 20, 'x');
    // Three more bytes make exactly one more base64 group of four characters, so this write is
    // over the limit by the smallest whole group: 1,048,579 bytes against 1,048,576.
    const std::string tooLarge = largest + "yyy";
    Terminal terminal(sized(10, 4));
    terminal.feed("\x1b]52;c;" + base64::encode(largest) + "\x07");
    terminal.feed("\x1b]52;c;" + base64::encode(tooLarge) + "\x07");
    // Sizes are compared instead of contents, so a failure prints short numbers and not a mebibyte
    // of text.
    std::vector<std::size_t> sizes;
    for (Report& item : terminal.takeReports()) {
        if (auto* write = std::get_if<report::ClipboardWrite>(&item))
            sizes.push_back(write->bytes.size());
    }
    EXPECT_EQ(sizes, std::vector<std::size_t>{largest.size()});
}

TEST(TerminalReports, WakesOnceUntilReportsAreCollected) {
    Terminal terminal(sized(10, 4));
    int wakes = 0;
    terminal.setWakeHandler([&] { ++wakes; });
    terminal.feed("a");
    terminal.feed("\x07");
    EXPECT_EQ(wakes, 1);
    ReportRecorder recorder;
    terminal.deliverReports(recorder);
    // Plain text carries no report, yet it wakes again: deliverReports without a second argument
    // rearms the wake for view changes too.
    terminal.feed("b");
    EXPECT_EQ(wakes, 2);
}

// An owner that delivers reports as they come (the session) leaves the wake for changes to its view:
// output wakes it again only once the view has shown the last change, but a reply never waits for that.
TEST(TerminalReports, AfterCollectingOnlyTheReportsARepliedQueryWakesAgainAndAChangeWaitsForTheFrame) {
    Terminal terminal(sized(10, 4));
    int wakes = 0;
    terminal.setWakeHandler([&] { ++wakes; });
    ReportRecorder recorder;
    terminal.feed("a");
    EXPECT_EQ(wakes, 1);
    terminal.deliverReports(recorder, Terminal::Rearm::reportsOnly);
    terminal.feed("b");
    EXPECT_EQ(wakes, 1);
    // The change made by "b" is still waiting to be shown, but the query produces a reply, and
    // reportsOnly rearmed the wake for that.
    terminal.feed("\x1b[6n");
    EXPECT_EQ(wakes, 2);
    terminal.feed("\x1b[6n"); // not collected yet: no second wake for it
    EXPECT_EQ(wakes, 2);
    terminal.deliverReports(recorder, Terminal::Rearm::reportsOnly);
    // Both replies arrive in one send. Each says column 3, because "a" and "b" fill the first two
    // columns.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"reply \x1b[1;3R\x1b[1;3R"}));
    terminal.feed("c");
    EXPECT_EQ(wakes, 2);
    // From here a view change may wake again; "c" came before this call and stayed silent.
    terminal.changesShown();
    terminal.feed("d");
    EXPECT_EQ(wakes, 3);
}

TEST(TerminalReports, HyperlinksMarkTheirCells) {
    Terminal terminal(sized(20, 4));
    terminal.feed("a\x1b]8;id=1;https://example.com/x\x1b\\link\x1b]8;;\x1b\\b");
    // The lock is held to the end of the test, since the pointers read below come from the
    // terminal's tables.
    auto access = terminal.lock();
    std::vector<Cell> cells;
    access.copyRow(0, cells);
    // Column 0 holds "a", columns 1 to 4 "link" and column 5 "b". An extra of 0 means the cell has
    // none; otherwise the id leads to a CellExtra, whose hyperlinkId leads to the link.
    EXPECT_EQ(cells[0].extra, 0);
    const CellExtra* extra = access.extra(cells[1].extra);
    ASSERT_NE(extra, nullptr);
    const Hyperlink* link = access.hyperlink(extra->hyperlinkId);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->uri, "https://example.com/x");
    EXPECT_EQ(link->params, "id=1");
    EXPECT_EQ(cells[5].extra, 0);
}

} // namespace
} // namespace ravlen::vt
