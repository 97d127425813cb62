// Times the terminal's answer to a cursor position query, as a program in a pane sees it: from writing
// ESC [ 6 n to reading the whole reply. Runs on its own terminal in raw mode.
//
//   ravlen-reply-probe RESULT ROUNDS LEAD
//
// Each round first writes LEAD bytes of text (a program drawing before it asks, so a repaint is due when the
// query arrives), then the query, and waits at most 2 s for the reply. RESULT gets one line:
// "median_us p90_us max_us rounds_answered". Exits 1 when a reply never came.

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool writeAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Reads up to and including the reply's final 'R'; false after 2 s without it.
bool readReply() {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    char byte = 0;
    while (byte != 'R') {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, static_cast<int>(left)) <= 0)
            return false;
        if (::read(STDIN_FILENO, &byte, 1) != 1)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: ravlen-reply-probe RESULT ROUNDS LEAD\n");
        return 2;
    }
    const int rounds = std::clamp(std::atoi(argv[2]), 1, 100000);
    const int lead = std::clamp(std::atoi(argv[3]), 0, 1 << 20);

    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        return 2;
    termios raw = saved;
    ::cfmakeraw(&raw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    std::string text;
    for (int index = 0; index < lead; ++index)
        text += index % 80 == 79 ? '\n' : static_cast<char>('a' + index % 26);
    // The text ends its line, so the rounds do not pile up on one row.
    const std::string leadText = lead > 0 ? text + "\r\n" : std::string();

    std::vector<double> micros;
    bool answered = true;
    for (int round = 0; round < rounds && answered; ++round) {
        if (!leadText.empty() && !writeAll(leadText))
            break;
        const auto begin = Clock::now();
        answered = writeAll("\x1b[6n") && readReply();
        if (answered)
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);

    std::sort(micros.begin(), micros.end());
    FILE* result = std::fopen(argv[1], "w");
    if (!result)
        return 2;
    if (micros.empty()) {
        std::fprintf(result, "0 0 0 0\n");
    } else {
        const auto at = [&](double fraction) {
            return micros[std::min(micros.size() - 1, static_cast<std::size_t>(fraction * micros.size()))];
        };
        std::fprintf(result, "%.0f %.0f %.0f %zu\n", at(0.5), at(0.9), micros.back(), micros.size());
    }
    std::fclose(result);
    return answered ? 0 : 1;
}
