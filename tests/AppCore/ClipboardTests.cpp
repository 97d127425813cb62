// Programs that ask to write or read the clipboard (OSC 52), under each clipboard setting.

#include "CapturePanes.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// Keeps the clipboard in memory. Setting the text both replaces it and logs the write, so a test
// can tell a write that happened from text that was there already.
class FakeClipboard final : public Clipboard {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override {
        text_ = text;
        writes.push_back(text);
    }
    // The count is the length of the log, so clearing `writes` between rounds takes it back to 0.
    std::int64_t changeCount() const override { return static_cast<std::int64_t>(writes.size()); }
    std::string text_ = "on the clipboard";
    std::vector<std::string> writes;
};

class ClipboardRequests : public ::testing::Test, public ModelFixture {
protected:
    // Tests call makeModel() in their bodies, after this constructor, so the model is built with
    // the fake already in the environment.
    ClipboardRequests() { environment.clipboard = clipboard; }

    void setAccess(AppModel& model, ClipboardAccess write, ClipboardAccess read) {
        AppSettings settings = model.state().settings();
        settings.clipboardWrite = write;
        settings.clipboardRead = read;
        model.state().setSettings(settings);
    }

    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
};

// Writes "hello", then asks to read the clipboard; the answer lands in the pane's file.
const std::string writeThenRead = "stty raw -echo; printf \"\\033]52;c;aGVsbG8=\\a\\033]52;c;?\\a\"; ";

// One program makes both requests, write first. Under "allow" the read therefore answers with the
// "hello" just written, not with the fake's starting text.
TEST_F(ClipboardRequests, EachSettingDecidesWritesAndReads) {
    struct Case {
        const char* name;
        ClipboardAccess access; // for writes and reads alike
        bool inWindow;
        std::optional<SheetKind::ClipboardWrite> sheet;
        std::vector<std::string> writes;
        std::string reply; // what the program got back
    };
    const Case cases[] = {
        {"deny", ClipboardAccess::deny, true, {}, {}, ""},
        {"ask", ClipboardAccess::ask, true, SheetKind::ClipboardWrite{"hello", "A program"}, {}, ""},
        {"ask, no window", ClipboardAccess::ask, false, {}, {}, ""},
        {"allow", ClipboardAccess::allow, true, {}, {"hello"}, "\x1b]52;c;aGVsbG8=\x1b\\"},
    };
    AppModel& model = makeModel();
    int round = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        setAccess(model, item.access, item.access);
        // The fake is shared by all rounds, so its log is emptied for each. The file is new each
        // round too (p1, p2 and so on), which keeps an earlier pane's bytes out of the reply.
        clipboard->writes.clear();
        Capture bytes(std::filesystem::path(folder.path()) / ("p" + std::to_string(++round)));
        const PaneDescriptor pane = capturingPane(bytes.file(), writeThenRead);
        WindowState* window = nullptr;
        if (item.inWindow)
            window = model.windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
        else
            model.panes().ensureSession(pane);
        // Returns once "ready" is on screen and the session's reports are delivered. The requests
        // were printed before that, so the checks below need no wait of their own.
        ASSERT_TRUE(startCapturing(model, pane.id));

        EXPECT_EQ(clipboard->writes, item.writes);
        // An empty reply is proved by the marker arriving with nothing in front of it, not by a
        // timeout.
        EXPECT_EQ(bytes.next(model, pane.id), item.reply);
        const auto* shown = window && window->sheet()
                                ? std::get_if<SheetKind::ClipboardWrite>(&window->sheet()->value)
                                : nullptr;
        // Stops the test on a mismatch, so `item.sheet` is only dereferenced below when it holds a
        // value.
        ASSERT_EQ(shown != nullptr, item.sheet.has_value());
        if (shown) {
            EXPECT_EQ(shown->text, item.sheet->text);
            EXPECT_EQ(shown->source, item.sheet->source);
        }
        EXPECT_TRUE(questions.empty()) << "reads are never asked";
    }
}

TEST_F(ClipboardRequests, TheWriteSheetNamesTheProgramThatAsked) {
    AppModel& model = makeModel();
    Capture bytes(std::filesystem::path(folder.path()) / "p1");
    // The shell waits for a line before it asks, so its name is known by then.
    const PaneDescriptor pane = capturingPane(bytes.file(), "read line; printf \"\\033]52;c;aGk=\\a\"; ");
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
    model.panes().startIfNeeded(pane.id);
    TerminalSession* session = model.panes().session(pane.id);
    // Sampling is repeated inside the wait because the shell may not be in the foreground yet at
    // the first look.
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return session->foregroundProcessName() == "sh";
    }));
    // The terminal is still in its normal mode here, since `stty raw` comes after the `read`; the
    // carriage return arrives as the newline that ends the line.
    session->send("go\r");
    ASSERT_TRUE(startCapturing(model, pane.id));
    ASSERT_TRUE(window->sheet());
    const auto* shown = std::get_if<SheetKind::ClipboardWrite>(&window->sheet()->value);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "hi");
    EXPECT_EQ(shown->source, "sh");
}

} // namespace
} // namespace ravlen::testing
