// Links a program prints and the user opens with Ctrl+click: what reaches the desktop, and the
// question asked first for schemes the link policy does not know.

#include "CapturePanes.h"

#include "AppCore/LinkPolicy.h"
#include "Views/Panes/RavTerminalView.h"

#include <QTest>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// Takes the place of the real desktop, so a click starts no browser or file manager and the test
// can compare exactly what would have been handed over.
class RecordingDesktop final : public Desktop {
public:
    void openUrl(const std::string& url) override { opened.push_back(url); }
    void reveal(const std::string& path) override { revealed.push_back(path); }
    std::vector<std::string> opened;
    std::vector<std::string> revealed;
};

class Links : public ::testing::Test, public ModelFixture {
protected:
    // The member is already initialized when this body runs, although it is declared below. The
    // environment has to hold it before makeModel is called, or the model would not report to this
    // recorder.
    Links() { environment.desktop = desktop; }
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
};

const std::string alertLead = "A program in the terminal provided a link that opens another application:\n\n";

TEST_F(Links, EachSchemeOpensRevealsAsksOrDoesNothingAsThePolicySays) {
    struct Case {
        std::string link; // as the program sends it
        bool answer;      // to the question, when one is asked
        std::vector<std::string> opened;
        std::vector<std::string> revealed;
        std::optional<std::string> question; // the message asked
    };
    // Rows that expect no question but answer true show that a willing user changes nothing there.
    // Blanks around a link are dropped, and scheme and host are lowercased while the path keeps
    // its case. A file link is revealed, not opened, and only with an absolute path and no host or
    // localhost.
    const Case cases[] = {
        {"  https://example.com/a  ", false, {"https://example.com/a"}, {}, {}},
        {"HTTPS://Example.com/B", false, {"https://example.com/B"}, {}, {}},
        {"mailto:me@example.com", false, {"mailto:me@example.com"}, {}, {}},
        {"file:///tmp/folder/notes.txt", true, {}, {"/tmp/folder/notes.txt"}, {}},
        {"file:notes.txt", true, {}, {}, {}},
        {"file://localhost/tmp/folder/notes.txt", true, {}, {"/tmp/folder/notes.txt"}, {}},
        {"file://otherhost/etc/shadow", true, {}, {}, {}},
        {"file://OtherHost/tmp/folder/notes.txt", true, {}, {}, {}},
        {"ssh://build-host", true, {"ssh://build-host"}, {}, alertLead + "ssh://build-host"},
        {"ssh://build-host", false, {}, {}, alertLead + "ssh://build-host"},
        {"x-app:\u202Etxt.exe", false, {}, {}, alertLead + "x-app:\\u{202E}txt.exe"},
        {"javascript:alert(1)", true, {}, {}, {}},
        {"data:text/html,hi", true, {}, {}, {}},
        {"not a link", true, {}, {}, {}},
    };

    std::string printed;
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        // An OSC 8 hyperlink: the first sequence carries the address, then comes the visible text,
        // and the same sequence with an empty address ends the link. Each link gets a line of its
        // own, so case 3 is the text "link 3" on row 3.
        printed += "\x1b]8;;" + cases[row].link + "\x1b\\link " + std::to_string(row) + "\x1b]8;;\x1b\\\r\n";
    }
    const std::filesystem::path links = std::filesystem::path(folder.path()) / "links";
    writeFile(links, printed);

    AppModel& model = makeModel();
    const PaneDescriptor pane =
        capturingPane(std::filesystem::path(folder.path()) / "p1", "cat " + links.string() + "; ");
    model.windows().openWindow(std::vector<TabModel>{TabModel::single(pane)});
    RavTerminalView* view = &RavTerminalView::of(*model.panes().session(pane.id));
    view->resize(900, 600);
    view->show();
    ASSERT_TRUE(startCapturing(model, pane.id));
    // Case numbers double as screen rows, so every line has to fit. In a shorter view the first
    // ones would scroll away and the clicks would hit the wrong links.
    ASSERT_GE(view->rows(), static_cast<int>(std::size(cases)));

    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& item = cases[row];
        SCOPED_TRACE(item.link);
        // The recorder and the question list accumulate, so they are emptied for each row.
        desktop->opened.clear();
        desktop->revealed.clear();
        questions.clear();
        // Set before the click, because the question is asked and answered while the click is
        // being handled; the results are compared right after it without waiting.
        answer = item.answer;
        // Column 1 lies inside the word "link", so the click lands on the hyperlink whatever the
        // row number.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier,
                          view->cellRect(static_cast<int>(row), 1).center());
        EXPECT_EQ(desktop->opened, item.opened);
        EXPECT_EQ(desktop->revealed, item.revealed);
        // An assertion that ends the test, since front() on an empty list would be undefined.
        ASSERT_EQ(questions.size(), item.question ? 1u : 0u);
        if (item.question) {
            EXPECT_EQ(questions.front().title, "Open this link?");
            EXPECT_EQ(questions.front().message, *item.question);
            EXPECT_EQ(questions.front().button, "Open");
        }
    }
}

TEST(LinkAlert, ShowsTheFirst300CharactersWithInvisibleCharactersEscaped) {
    struct Case {
        const char* name;
        std::string link;
        std::string shown;
    };
    // Tells counting characters from counting code points: cut by code points, the long case would
    // end after 147 of these instead of 294.
    const std::string accented = "e\u0301"; // one character of two code points
    std::string long1;
    std::string long1Shown;
    for (int index = 0; index < 310; ++index) {
        long1 += accented;
        // The prefix "x-app:" takes 6 of the 300 characters, which leaves 294 accented ones. The
        // link has 310, so 16 are cut, and nothing is added to mark the cut.
        if (index < 294)
            long1Shown += accented;
    }
    const Case cases[] = {
        {"plain", "x-app:open", "x-app:open"},
        {"right-to-left override", "x-app:\u202Etxt.exe", "x-app:\\u{202E}txt.exe"},
        {"isolates and marks", "x-app:\u2066a\u2069\u200F\u061C",
         "x-app:\\u{2066}a\\u{2069}\\u{200F}\\u{061C}"},
        {"C0, DEL and C1", "x-app:\x1b[2J\x7f\u0085", "x-app:\\x1B[2J\\x7F\\u{0085}"},
        {"line breaks and tabs around it", "\n\tx-app:a\r\n", "\\x0A\\x09x-app:a\\x0D\\x0A"},
        {"cut after 300 characters", "x-app:" + long1, "x-app:" + long1Shown},
    };
    for (const Case& item : cases)
        EXPECT_EQ(LinkPolicy::alertMessage(item.link), alertLead + item.shown) << item.name;
}

} // namespace
} // namespace ravlen::testing
