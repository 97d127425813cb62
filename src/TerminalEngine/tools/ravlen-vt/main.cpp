// ravlen-vt: the engine without a window, for tests, conformance checks, fuzzing and benchmarks.
//   ravlen-vt replay [--size COLSxROWS] [--scrollback N] [--replies] FILE...
//   ravlen-vt run [--size COLSxROWS] -- PROGRAM [ARGS...]
//   ravlen-vt bench [--size COLSxROWS] FILE

#include "Support/Utf8.h"
#include "TerminalEngine/Terminal.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace ravlen::vt;

// Options overwrite these defaults; rest keeps the words after them: files for replay and bench,
// the program and its arguments for run.
struct Arguments {
    int columns = 80;
    int rows = 24;
    int scrollback = 10'000;
    bool replies = false;
    std::vector<std::string> rest;
};

// Returns 2, so a bad command line stays distinct from the 1 that an unreadable file gives.
int usage() {
    std::fputs("usage: ravlen-vt replay [--size COLSxROWS] [--scrollback N] [--replies] FILE...\n"
               "       ravlen-vt run [--size COLSxROWS] -- PROGRAM [ARGS...]\n"
               "       ravlen-vt bench [--size COLSxROWS] FILE\n",
               stderr);
    return 2;
}

// Reads options from argv[first] up to the first plain word or just past "--"; what follows goes
// to rest uninterpreted. So run --size 100x30 -- ls --all gives a 100 by 30 grid and rest = ls,
// --all. An empty result makes main print the usage.
std::optional<Arguments> parseArguments(int argc, char** argv, int first) {
    Arguments arguments;
    int i = first;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        // As the last word, --size has no value, fails this test and is refused by the "--" prefix
        // branch below.
        if (word == "--size" && i + 1 < argc) {
            const std::string size = argv[++i];
            const auto x = size.find('x');
            if (x == std::string::npos)
                return std::nullopt;
            // atoi gives 0 for text without a leading number, so "x24" means 0 columns and fails
            // the range check.
            arguments.columns = std::atoi(size.substr(0, x).c_str());
            arguments.rows = std::atoi(size.substr(x + 1).c_str());
            if (arguments.columns < 2 || arguments.rows < 1 || arguments.columns > maxGridColumns ||
                arguments.rows > maxGridRows)
                return std::nullopt;
        } else if (word == "--scrollback" && i + 1 < argc) {
            arguments.scrollback = std::atoi(argv[++i]);
        } else if (word == "--replies") {
            arguments.replies = true;
        } else if (word == "--") {
            ++i;
            break;
        } else if (word.starts_with("--")) {
            return std::nullopt;
        } else {
            break;
        }
    }
    for (; i < argc; ++i)
        arguments.rest.emplace_back(argv[i]);
    return arguments;
}

// The screen, one line per row with trailing blanks trimmed, then the cursor.
void printScreen(Terminal& terminal) {
    auto access = terminal.lock();
    access.scrollToBottom();
    std::vector<Cell> cells;
    std::string out;
    for (int row = 0; row < access.rows(); ++row) {
        access.copyRow(row, cells);
        std::string line;
        for (const Cell& cell : cells) {
            // A wide character is written from its first cell, so its trailing cell must add
            // nothing to the line.
            if (cell.flags & CellFlag::wideTrailer)
                continue;
            // An empty cell becomes a space so that text to its right keeps its column.
            ravlen::utf8::append(line, cell.codepoint == 0 ? U' ' : cell.codepoint);
            if (const CellExtra* extra = access.extra(cell.extra)) {
                for (char32_t mark : extra->combining)
                    ravlen::utf8::append(line, mark);
            }
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line;
        out += '\n';
    }
    const CursorState cursor = access.cursor();
    // Counts from one: row 0, column 0 prints as cursor 1,1.
    out += "cursor " + std::to_string(cursor.row + 1) + "," + std::to_string(cursor.column + 1) + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Keeps the replies on one line of plain ASCII: the two bytes of é come out as \xC3\xA9, and a
// backslash is doubled so it can't be taken for an escape. The loop variable must be unsigned:
// where char is signed, bytes from 0x80 up would turn negative and be formatted with the wrong
// value.
std::string escaped(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == 0x1B)
            out += "\\e";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c >= 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else
            out += char(c);
    }
    return out;
}

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TerminalOptions optionsOf(const Arguments& arguments) {
    TerminalOptions options;
    options.columns = arguments.columns;
    options.rows = arguments.rows;
    options.scrollbackLines = arguments.scrollback;
    return options;
}

// Takes the pending reports and joins the bytes of the Send ones; other kinds are dropped.
std::string repliesOf(Terminal& terminal) {
    std::string bytes;
    for (Report& item : terminal.takeReports()) {
        if (auto* send = std::get_if<report::Send>(&item))
            bytes += send->bytes;
    }
    return bytes;
}

// All files feed one terminal in order, so each starts from the state the last one left. An
// unreadable file returns 1 before any screen is printed.
int replay(const Arguments& arguments) {
    if (arguments.rest.empty())
        return usage();
    Terminal terminal(optionsOf(arguments));
    std::string replies;
    for (const std::string& path : arguments.rest) {
        auto data = readFile(path);
        if (!data) {
            std::fprintf(stderr, "ravlen-vt: cannot read %s\n", path.c_str());
            return 1;
        }
        terminal.feed(*data);
        replies += repliesOf(terminal);
    }
    printScreen(terminal);
    if (arguments.replies)
        std::printf("replies %s\n", escaped(replies).c_str());
    return 0;
}

// write may accept only part of the data, so the view shrinks by what went out until it is empty.
// An interrupted call is repeated; an error other than EINTR or EAGAIN drops the rest.
void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        bytes.remove_prefix(std::size_t(written));
    }
}

int run(const Arguments& arguments) {
    if (arguments.rest.empty())
        return usage();
    Terminal terminal(optionsOf(arguments));
    winsize size{};
    size.ws_col = static_cast<unsigned short>(arguments.columns);
    size.ws_row = static_cast<unsigned short>(arguments.rows);
    int master = -1;
    // The child returns from this with the new terminal as its stdin, stdout and stderr, so the
    // message for a failed execvp lands on the emulated screen.
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("ravlen-vt: forkpty");
        return 1;
    }
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        std::vector<char*> argv;
        for (const std::string& word : arguments.rest)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "ravlen-vt: cannot run %s: %s\n", argv[0], std::strerror(errno));
        // _exit leaves the stdio buffers copied from the parent unflushed; 127 is the shell's code
        // for a command that was not found.
        _exit(127);
    }
    char buffer[65536];
    int status = 0;
    bool exited = false;
    while (true) {
        pollfd descriptor{master, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, 100);
        if (ready > 0) {
            const ssize_t count = ::read(master, buffer, sizeof buffer);
            if (count > 0) {
                terminal.feed(std::string_view(buffer, std::size_t(count)));
                const std::string replies = repliesOf(terminal);
                if (!replies.empty())
                    writeAll(master, replies);
                // Goes straight back to poll, so pending output is drained before the child's exit
                // is looked at.
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            break; // EIO: the child side is closed
        }
        if (!exited && ::waitpid(child, &status, WNOHANG) == child)
            exited = true;
        // A process the child started may still hold the terminal open, so the end of file might
        // not come; after the child's exit, one 100 ms poll without data ends the loop.
        if (exited && ready == 0)
            break;
    }
    // The terminal can close before the child ends, and its status is needed below.
    if (!exited)
        ::waitpid(child, &status, 0);
    ::close(master);
    printScreen(terminal);
    // Follows the shell: a child killed by signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int bench(const Arguments& arguments) {
    if (arguments.rest.size() != 1)
        return usage();
    auto data = readFile(arguments.rest.front());
    if (!data) {
        std::fprintf(stderr, "ravlen-vt: cannot read %s\n", arguments.rest.front().c_str());
        return 1;
    }
    Terminal terminal(optionsOf(arguments));
    constexpr std::size_t chunk = 64 * 1024;
    const auto start = std::chrono::steady_clock::now();
    // substr cuts the last piece short: 150,000 bytes go in as 65,536, 65,536 and 18,928. Reports
    // are taken after each piece so they don't pile up, and that time counts in the result.
    for (std::size_t offset = 0; offset < data->size(); offset += chunk) {
        terminal.feed(std::string_view(*data).substr(offset, chunk));
        (void)terminal.takeReports();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("MB/s %.1f\n", seconds > 0 ? double(data->size()) / 1e6 / seconds : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    auto arguments = parseArguments(argc, argv, 2);
    if (!arguments)
        return usage();
    if (command == "replay")
        return replay(*arguments);
    if (command == "run")
        return run(*arguments);
    if (command == "bench")
        return bench(*arguments);
    return usage();
}
