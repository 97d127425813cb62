#pragma once
// What a pane runs: an interactive shell, one command line run by a shell, or a program.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ravlen {

struct LaunchRequest {
    struct Shell {
        std::optional<std::string> path; // absent: the default shell
        bool login = false;
        bool operator==(const Shell&) const = default;
    };
    struct CommandLine {
        std::string line;
        std::optional<std::string> shell; // absent: the default shell
        bool operator==(const CommandLine&) const = default;
    };
    struct Program {
        std::string executable;
        std::vector<std::string> arguments; // element 0 excluded
        bool operator==(const Program&) const = default;
    };

    std::variant<Shell, CommandLine, Program> kind;

    static LaunchRequest shell(std::optional<std::string> path, bool login) {
        return {Shell{std::move(path), login}};
    }
    static LaunchRequest commandLine(std::string line, std::optional<std::string> shell) {
        return {CommandLine{std::move(line), std::move(shell)}};
    }
    static LaunchRequest program(std::string executable, std::vector<std::string> arguments) {
        return {Program{std::move(executable), std::move(arguments)}};
    }

    bool operator==(const LaunchRequest&) const = default;
};

std::size_t hashValue(const LaunchRequest& request);

} // namespace ravlen

template <> struct std::hash<ravlen::LaunchRequest> {
    std::size_t operator()(const ravlen::LaunchRequest& request) const { return ravlen::hashValue(request); }
};
