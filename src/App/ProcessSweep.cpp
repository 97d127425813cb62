#include "App/ProcessSweep.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace ravlen::ProcessSweep {

namespace {

struct Membership {
    char state = '?';
    pid_t processGroup = 0;
    pid_t session = 0;
};

// Fields 5 and 6 of /proc/<pid>/stat, read after the name's closing parenthesis (the name may hold
// spaces and parentheses itself).
std::optional<Membership> membership(const std::string& pid) {
    std::ifstream file("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream rest(text.substr(close + 1));
    long parent = 0;
    Membership found;
    if (!(rest >> found.state >> parent >> found.processGroup >> found.session))
        return std::nullopt;
    return found;
}

} // namespace

std::vector<pid_t> members(const std::vector<pid_t>& sessionLeaders) {
    std::vector<pid_t> found;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc)
        return found;
    while (const dirent* entry = readdir(proc.get())) {
        const std::string name = entry->d_name;
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        const auto member = membership(name);
        if (member &&
            std::find(sessionLeaders.begin(), sessionLeaders.end(), member->session) != sessionLeaders.end())
            found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

bool isZombie(pid_t process) {
    const auto member = membership(std::to_string(process));
    return member && member->state == 'Z';
}

void kill(const std::vector<pid_t>& processes) {
    for (pid_t process : processes) {
        if (process <= 1)
            continue;
        if (const auto member = membership(std::to_string(process)); member && member->processGroup > 1)
            ::kill(-member->processGroup, SIGKILL);
        ::kill(process, SIGKILL);
    }
}

} // namespace ravlen::ProcessSweep
