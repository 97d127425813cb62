#pragma once
// The live child processes of this test process, read from /proc, for tests that check no child
// outlives the work that started it.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace ravlen::test {

// The command names of the processes whose parent is this test, zombies left out.
inline std::vector<std::string> childCommands() {
    std::vector<std::string> commands;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        if (!std::getline(stat, text))
            continue;
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(text.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == getpid() &&
            state != 'Z')
            commands.push_back(text.substr(text.find('(') + 1, close - text.find('(') - 1));
    }
    return commands;
}

inline bool hasChild(const std::string& command) {
    const auto commands = childCommands();
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

} // namespace ravlen::test
