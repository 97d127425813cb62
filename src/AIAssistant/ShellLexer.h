#pragma once
// Splits one line of shell text into simple commands, far enough to find word boundaries,
// separators, redirections and substitutions. Nothing is expanded. Used only by the risk analyser.

#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct ShellWord {
    std::string text; // after quote removal; substitutions in their written form
    std::vector<std::string> substitutions;
    bool started = false;
    bool operator==(const ShellWord&) const = default;
};

struct ShellRedirect {
    std::string op;
    ShellWord target;
    bool operator==(const ShellRedirect&) const = default;
};

struct ShellCommand {
    std::vector<ShellWord> words;
    std::vector<ShellRedirect> redirects;
    bool pipedInput = false;
    bool pipedOutput = false;
    bool operator==(const ShellCommand&) const = default;
};

struct ShellLexResult {
    std::vector<ShellCommand> commands;
    bool unbalanced = false;
    bool operator==(const ShellLexResult&) const = default;
};

// The line is read code point by code point, as the shell reads it: a combining mark after a
// space never hides the space. A carriage return followed by a line feed is one line break.
ShellLexResult lexShellLine(std::string_view line);

} // namespace ravlen
