/*
 * Implements the helpers that look at the test process from outside: spawning with a reported
 * failure, splitting terminal output, and reading /proc for open descriptors and unreaped
 * children. The /proc scans take a snapshot, so processes may come and go while they run.
 */
#include "ProcessTestSupport.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace ravlen::testing {
namespace {

// Processes vanish while /proc is scanned: a failed read is an empty text, never an exception.
std::string readProcFile(const std::filesystem::path& path) {
    std::string text;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    char buffer[4096];
    ssize_t count;
    // Files in /proc report a size of 0, so the text is read in chunks until read returns 0 or
    // fails.
    while ((count = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return text;
}

} // namespace

std::shared_ptr<PTYProcess> spawnOrFail(const PTYLaunchConfiguration& configuration, Recorder& recorder) {
    auto spawned = PTYProcess::spawn(configuration, recorder.outputHandler(), recorder.exitHandler());
    if (!spawned) {
        ADD_FAILURE() << spawned.error().description();
        return nullptr;
    }
    return *spawned;
}

std::vector<std::string> terminalLines(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < output.size();) {
        // A last line without CR LF ends at the end of the text. For "a\r\nb" the first pass takes
        // "a" and moves start to 3, the second takes "b" and moves it to 6, past the end.
        const std::size_t end = std::min(output.find("\r\n", start), output.size());
        lines.push_back(output.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The set includes the descriptor that the directory iterator itself holds open during the scan.
std::set<int> openDescriptors() {
    std::set<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        descriptors.insert(std::stoi(entry.path().filename().string()));
    }
    return descriptors;
}

std::vector<pid_t> zombieChildren() {
    std::vector<pid_t> zombies;
    const std::string self = std::to_string(getpid());
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string text = readProcFile(entry.path() / "stat");
        // The name may contain ')' or spaces, so the fields are counted from the last one: state
        // first, then parent.
        const auto close = text.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(text.substr(close + 1));
        std::string state;
        std::string parent;
        fields >> state >> parent;
        if (state == "Z" && parent == self) {
            zombies.push_back(std::stoi(name));
        }
    }
    return zombies;
}

} // namespace ravlen::testing
