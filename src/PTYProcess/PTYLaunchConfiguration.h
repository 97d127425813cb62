#pragma once
// Everything a pseudo-terminal program is started with.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

struct PTYLaunchConfiguration {
    std::string executable;             // absolute path of the program
    std::vector<std::string> arguments; // the whole argument vector, element 0 included
    std::map<std::string, std::string>
        environment; // the child's complete environment; nothing else is inherited
    std::optional<std::string> workingDirectory;
    std::uint16_t columns = 0;
    std::uint16_t rows = 0;

    bool operator==(const PTYLaunchConfiguration&) const = default;
};

} // namespace ravlen
