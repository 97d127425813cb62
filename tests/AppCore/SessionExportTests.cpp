// Session export: the prepared text and file name as tables, then real shells exported to real files
// through a destination that answers when the test says.

#include "AppCore/AppModel.h"
#include "AppCore/SessionExporter.h"
#include "common/AppTestSupport.h"
#include "common/FilePermissionsEnforced.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace ravlen {
namespace {

using testing::contains;
using testing::waitUntil;

// Every case runs with masking off, so only the trimming acts on the text and the masked count
// stays 0. Lines of spaces and tabs at the end are dropped, but a line holding just a carriage
// return counts as content and is kept. Blank lines inside the text and the spaces ending the last
// real line stay. Empty text still gives one line feed.
TEST(SessionExport, ExportTextDropsTrailingBlankLinesAndEndsWithOneLineFeed) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"one\ntwo\n\n\n\n   ", "one\ntwo\n"},
        {"one\n\t \n", "one\n"},
        {"", "\n"},
        {"\n\n", "\n"},
        {"keep\n\ninner blank\n", "keep\n\ninner blank\n"},
        {"ends with a carriage return\n\r", "ends with a carriage return\n\r\n"},
        {"  indented stays  ", "  indented stays  \n"},
    };
    for (const Case& c : cases) {
        const auto result = SessionExporter::exportText(c.text, false);
        ASSERT_TRUE(result) << c.text;
        EXPECT_EQ(result->text, c.expected) << c.text;
        EXPECT_EQ(result->masked, 0) << c.text;
    }
}

TEST(SessionExport, MaskingReplacesSecretsAndCountsThem) {
    // The prefix and 36 letters make 40 characters, a shape the masker takes for a secret: the
    // count of 1 below depends on it. With masking off, the same token has to come through
    // unchanged.
    const std::string token = "ghp_" + std::string(36, 'a');
    const auto masked = SessionExporter::exportText("export TOKEN=" + token + "\n\n", true);
    ASSERT_TRUE(masked);
    EXPECT_FALSE(contains(masked->text, token));
    EXPECT_TRUE(contains(masked->text, "[REDACTED:")) << masked->text;
    EXPECT_EQ(masked->masked, 1);
    const auto plain = SessionExporter::exportText("id " + token + "\n", false);
    EXPECT_EQ(plain->text, "id " + token + "\n");

    // Takes the masker's place through the third argument, so the failure path is reached without
    // needing a text that makes a real pattern hit its limit.
    const SessionExporter::Redact failing = [](std::string_view) -> Result<RedactionResult, RedactionError> {
        return fail(RedactionError{RegexError{RegexError::Kind::matchLimit, "match limit exceeded", 0}});
    };
    const auto failed = SessionExporter::exportText("id " + token, true, failing);
    // A failed masking gives an error and no text at all, so a caller has nothing unmasked to
    // write by mistake. The description puts its own words before the message of the regex error.
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().description(), "Secrets could not be masked: match limit exceeded");
}

TEST(SessionExport, SanitizedFileNames) {
    struct Case {
        std::string title;
        std::string expected;
    };
    // Slashes, backslashes, colons, tabs and line breaks each become one dash, while inner spaces
    // stay: "build: src/app" gives "build- src-app". Spaces at the ends go, the no-break space
    // U+00A0 and the ideographic space U+3000 included, and a title with nothing left becomes
    // "session".
    const Case cases[] = {
        {"build: src/app", "build- src-app"},
        {"back\\slash\ttab\nline\rreturn", "back-slash-tab-line-return"},
        {"   ", "session"},
        {"", "session"},
        {"\u00A0 padded \u3000", "padded"},
        {std::string(80, 'x'), std::string(60, 'x')},
        // Sixty user-perceived characters, however many bytes and code points each takes.
        {"  " +
             [] {
                 // Each letter is an "e" and a combining accent: two code points, three bytes. A
                 // limit of 60 bytes would leave 20 letters and one of 60 code points would leave
                 // 30. The two leading spaces must go before the cut, or only 58 letters would
                 // remain.
                 std::string text;
                 for (int index = 0; index < 70; ++index)
                     text += "e\u0301";
                 return text;
             }(),
         [] {
             std::string text;
             for (int index = 0; index < 60; ++index)
                 text += "e\u0301";
             return text;
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionExporter::sanitizedFileName(c.title), c.expected) << c.title;
}

// Holds the question until the test answers it.
struct HeldDestinations final : ExportDestinations {
    // Keeps the callback and returns without calling it, so the export stays open while the test
    // prints more or closes the pane.
    void ask(WindowState& window, const std::string& fileName, Answer answer) override {
        asked.push_back(fileName);
        windows.push_back(&window);
        pending = std::move(answer);
    }
    // Needs a question asked before it. The callback is taken out of `pending` before it runs, so
    // each question is answered once and a new question asked from inside the callback would not
    // be overwritten.
    void answer(std::optional<ExportChoice> choice) { std::exchange(pending, nullptr)(std::move(choice)); }

    std::vector<std::string> asked;
    std::vector<WindowState*> windows;
    Answer pending;
};

// Opens a window with one running shell. The destinations are put into the environment before the
// model is made, and the pane gets a title with characters a file name may not keep. The wait for
// first output means that a test begins with a shell that has already printed.
struct ExportFixture : testing::ModelFixture {
    ExportFixture() {
        environment.exportDestinations = destinations;
        makeModel();
        window = model->windows().openWindow(std::vector<TabModel>{testing::shellTab()});
        pane = testing::firstPane(*window);
        model->renamePane(pane, "build: src/app");
        model->panes().startIfNeeded(pane);
        EXPECT_TRUE(waitUntil([&] { return !session().bufferText().empty(); }));
    }
    TerminalSession& session() const { return *model->panes().session(pane); }
    // Echoes `text` and waits until the shell is done: it then prints a number only its arithmetic
    // makes, never the echo of the typed line.
    void print(const std::string& text) {
        // The counter goes up first, as the typed line uses the new value. The first call types
        // "printed-$((1*1000))" and waits for "printed-1000", the second waits for "printed-2000",
        // so the marker of an earlier call cannot end the wait.
        const std::string number = std::to_string(++prints * 1000);
        session().send("echo " + text + "; echo printed-$((" + std::to_string(prints) + "*1000))\r");
        EXPECT_TRUE(waitUntil([&] { return contains(session().bufferText(), "printed-" + number + "\n"); }))
            << session().bufferText();
    }
    std::filesystem::path target(const std::string& name = "exported.txt") const {
        return std::filesystem::path(folder.path()) / name;
    }
    // Gives a readable word when there is no banner, so a failed comparison prints it rather than
    // reading an empty optional.
    std::string banner() const { return window->banner() ? window->banner()->text : "(none)"; }

    std::shared_ptr<HeldDestinations> destinations = std::make_shared<HeldDestinations>();
    WindowState* window = nullptr;
    PaneID pane;
    int prints = 0;
};

// A file that cannot be opened reads as an empty string, without an error.
std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The mask drops the file type and keeps the permission bits along with setuid, setgid and sticky,
// so a stray special bit would show too. The status starts zeroed: a missing file gives mode 0,
// which never equals 0600.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(SessionExport, TheActionAsksForTheFocusedPaneAndWritesWhatPrintedUntilTheAnswer) {
    ExportFixture fixture;
    // The shell works out the sum, so "before-2" can come from the output only: the typed line
    // holds "$((1+1))" instead.
    fixture.print("before-$((1+1))");
    fixture.model->perform(AppAction::exportSession, fixture.window);
    ASSERT_EQ(fixture.destinations->asked, std::vector<std::string>{"build- src-app.txt"});
    EXPECT_EQ(fixture.destinations->windows.front(), fixture.window);

    // Printed while the question is open: it is exported too.
    fixture.print("meanwhile-$((2+2))");
    fixture.destinations->answer(ExportChoice{fixture.target(), true});
    // Read with no wait: the export has to be finished by the time the answer returns.
    const std::string written = contentsOf(fixture.target());
    EXPECT_TRUE(contains(written, "before-2\n")) << written;
    EXPECT_TRUE(contains(written, "meanwhile-4\n")) << written;
    EXPECT_TRUE(written.ends_with("\n") && !written.ends_with("\n\n")) << written;
    // Masking was on but found nothing, and then the banner carries no count.
    EXPECT_EQ(fixture.banner(), "Session exported.");
    EXPECT_EQ(fixture.window->banner()->style, Banner::Style::info);
}

TEST(SessionExport, MaskedSecretsAreCountedInTheBannerAndTheUntickedBoxWritesThemAsTheyWere) {
    ExportFixture fixture;
    const std::string token = "ghp_" + std::string(36, 'b');
    fixture.print(token);
    fixture.model->perform(AppAction::exportSession, fixture.window);
    fixture.destinations->answer(ExportChoice{fixture.target("masked.txt"), true});
    EXPECT_FALSE(contains(contentsOf(fixture.target("masked.txt")), token));
    // The typed command and its output: two occurrences.
    EXPECT_EQ(fixture.banner(), "Exported with 2 secret(s) masked.");

    // The first answer used up its question, so exporting the same pane again has to ask anew.
    fixture.model->perform(AppAction::exportSession, fixture.window);
    fixture.destinations->answer(ExportChoice{fixture.target("plain.txt"), false});
    EXPECT_TRUE(contains(contentsOf(fixture.target("plain.txt")), token));
    EXPECT_EQ(fixture.banner(), "Session exported.");
}

TEST(SessionExport, TheFileIsOwnerOnlyWhateverTheUmask) {
    ExportFixture fixture;
    for (const mode_t mask : {mode_t{000}, mode_t{022}}) {
        // A new file for each mask, since the umask acts only when a file is created. The number
        // is printed in decimal: octal 022 gives "mask-18.txt".
        const std::filesystem::path target = fixture.target("mask-" + std::to_string(mask) + ".txt");
        // The umask belongs to the whole process, so it is changed just around the export and put
        // back before the check. With 000 nothing is taken away from the mode asked for, so 0600
        // must come from the export itself.
        const mode_t previous = ::umask(mask);
        fixture.model->perform(AppAction::exportSession, fixture.window);
        fixture.destinations->answer(ExportChoice{target, false});
        ::umask(previous);
        EXPECT_EQ(modeOf(target), mode_t{0600}) << "umask " << mask;
    }
}

TEST(SessionExport, AFolderThatCannotBeWrittenGivesAnErrorBannerAndNoFile) {
    ExportFixture fixture;
    const std::filesystem::path locked = std::filesystem::path(fixture.folder.path()) / "locked";
    std::filesystem::create_directories(locked);
    // Without the write bit no file can be created inside, while read and execute still let the
    // test list the folder afterwards.
    std::filesystem::permissions(locked,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        test::FilePermissionsEnforced enforced;
        fixture.model->perform(AppAction::exportSession, fixture.window);
        fixture.destinations->answer(ExportChoice{locked / "out.txt", true});
    }
    EXPECT_TRUE(fixture.banner().starts_with("Export failed: ")) << fixture.banner();
    EXPECT_TRUE(contains(fixture.banner(), "Permission denied")) << fixture.banner();
    EXPECT_EQ(fixture.window->banner()->style, Banner::Style::error);
    // Nothing may stay behind, not even a partial or temporary file under another name.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

TEST(SessionExport, AMaskingFailureWritesNothing) {
    ExportFixture fixture;
    const SessionExporter::Redact failing = [](std::string_view) -> Result<RedactionResult, RedactionError> {
        return fail(RedactionError{RegexError{RegexError::Kind::matchLimit, "match limit exceeded", 0}});
    };
    // Calls the exporter directly, as the action has no way to pass a masker in. The answer must
    // ask for masking, or the failing one would not be reached.
    SessionExporter::exportPane(fixture.pane, *fixture.model, *fixture.window, failing);
    fixture.destinations->answer(ExportChoice{fixture.target(), true});
    EXPECT_EQ(fixture.banner(), "Export failed: Secrets could not be masked: match limit exceeded");
    EXPECT_FALSE(std::filesystem::exists(fixture.target()));
}

TEST(SessionExport, ACancelledQuestionOrAClosedPaneWritesNothing) {
    ExportFixture fixture;
    fixture.model->perform(AppAction::exportSession, fixture.window);
    // No choice means cancelled: that is neither a success nor an error, so no banner appears.
    fixture.destinations->answer(std::nullopt);
    EXPECT_FALSE(fixture.window->banner().has_value());

    fixture.model->perform(AppAction::exportSession, fixture.window);
    // The pane goes while its question is still open, so the late answer finds no pane to export
    // and must not create the file.
    fixture.model->closePane(fixture.pane, *fixture.window, true);
    fixture.destinations->answer(ExportChoice{fixture.target(), true});
    EXPECT_FALSE(std::filesystem::exists(fixture.target()));
}

} // namespace
} // namespace ravlen
