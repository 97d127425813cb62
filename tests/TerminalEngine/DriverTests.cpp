// ravlen-vt end to end: replaying files, and real programs on a real pseudo-terminal.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The driver sits at the top of the build folder, two levels above this test program.
std::string driver() {
    // The environment variable counts only if the driver exists in the folder it names; otherwise
    // the path comes from this program's own location. The first parent_path() drops the program's
    // name and the other two climb the two folders.
    if (const char* build = std::getenv("RAVLEN_BUILD_DIR");
        build && fs::exists(fs::path(build) / "ravlen-vt")) {
        return (fs::path(build) / "ravlen-vt").string();
    }
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() / "ravlen-vt")
        .string();
}

struct Output {
    std::string text;
    // Stays -1 when the command could not be started or its shell did not exit normally, so it
    // never equals a real exit code.
    int status = -1;
};

// Runs the command through the shell and collects standard output only, so tests that expect error
// messages redirect them away themselves.
Output capture(const std::string& command) {
    Output output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.text.append(buffer, count);
    // pclose() returns a wait status, not the exit code: exit 3 arrives as 0x0300 and has to be
    // unpacked. The pipe is read to its end first, so the command cannot block on a full one.
    const int status = ::pclose(pipe);
    output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

class TemporaryFolder {
public:
    TemporaryFolder() {
        // mkdtemp() overwrites the X's in place, so it needs a writable string; the finished name
        // is what path_ keeps.
        std::string pattern = (fs::temp_directory_path() / "ravlen-vt-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        fs::remove_all(path_, ignored);
    }
    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path file = path_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a driver opens the file.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(RavlenVt, ReplayPrintsTheScreenCursorAndReplies) {
    TemporaryFolder folder;
    const auto first = folder.write("one", "hello\r\n\x1b[3"); // a sequence split across files
    const auto second = folder.write("two", "1mworld\x1b[6n\x1b]10;?\x07\r\n");
    const Output output =
        capture(driver() + " replay --size 20x3 --replies " + first.string() + " " + second.string());
    EXPECT_EQ(output.status, 0);
    // The cursor reply is taken right after "world", at row 2, column 6; the final line break then
    // moves the cursor to 3,1.
    EXPECT_EQ(output.text, "hello\nworld\n\ncursor 3,1\nreplies \\e[2;6R\\e]10;rgb:e5e5/e5e5/e5e5\\x07\n");
}

TEST(RavlenVt, ReplayDefaultsToEightyByTwentyFour) {
    TemporaryFolder folder;
    const auto file = folder.write("text", std::string(85, 'x'));
    const Output output = capture(driver() + " replay " + file.string());
    // The 85 characters wrap after 80, and the 22 untouched rows of 24 print as bare newlines.
    const std::string expected =
        std::string(80, 'x') + "\n" + std::string(5, 'x') + "\n" + std::string(22, '\n') + "cursor 2,6\n";
    EXPECT_EQ(output.text, expected);
}

TEST(RavlenVt, ReplayKeepsTheScrollbackItIsGiven) {
    TemporaryFolder folder;
    // No line break after the 4, so only two lines scroll off and the cursor stays behind it.
    const auto file = folder.write("lines", "1\r\n2\r\n3\r\n4");
    EXPECT_EQ(capture(driver() + " replay --size 5x2 --scrollback 0 " + file.string()).text,
              "3\n4\ncursor 2,2\n");
}

// Status 2 means a bad command line, 1 a file that cannot be read.
TEST(RavlenVt, RejectsBadArguments) {
    EXPECT_EQ(capture(driver() + " replay --size 5 /dev/null 2>/dev/null").status, 2);
    EXPECT_EQ(capture(driver() + " frobnicate 2>/dev/null").status, 2);
    EXPECT_EQ(capture(driver() + " replay /nonexistent/file 2>/dev/null").status, 1);
}

TEST(RavlenVt, RunsPrintf) {
    const Output output = capture(driver() + " run --size 30x4 -- printf 'a\\tb\\033[3;5Hc\\033[31mred'");
    EXPECT_EQ(output.status, 0);
    // The tab takes b to column 9; "cred" fills columns 5 to 8 of row 3, leaving the cursor at 9.
    EXPECT_EQ(output.text, "a       b\n\n    cred\n\ncursor 3,9\n");
}

TEST(RavlenVt, RunsLsWithColours) {
    TemporaryFolder folder;
    folder.write("alpha", "");
    folder.write("beta.txt", "");
    fs::create_directory(folder.path() / "gamma");
    const Output output =
        capture("cd " + folder.path().string() + " && " + driver() + " run --size 40x3 -- ls --color=always");
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.text, "alpha  beta.txt  gamma\n\n\ncursor 2,1\n");
}

TEST(RavlenVt, ReportsTheProgramsExitStatus) {
    EXPECT_EQ(capture(driver() + " run -- sh -c 'exit 3' >/dev/null").status, 3);
}

TEST(RavlenVt, RunsVim) {
    if (!fs::exists("/usr/bin/vim"))
        GTEST_SKIP() << "vim is not installed";
    TemporaryFolder folder;
    const auto file = folder.write("text", "line one\nline two\n");
    // Without t_ti/t_te vim draws on the main screen, which stays visible after it quits.
    const Output output =
        capture("timeout 30 " + driver() +
                " run --size 30x6 -- vim -u NONE -N -i NONE -c 'set t_ti= t_te=' -c redraw -c 'qa!' " +
                file.string());
    EXPECT_EQ(output.status, 0);
    // The bottom row, vim's command line, is empty, so the first double newline ends the five text
    // rows and cuts off the cursor report.
    EXPECT_EQ(output.text.substr(0, output.text.find("\n\n")), "line one\nline two\n~\n~\n~");
}

} // namespace
