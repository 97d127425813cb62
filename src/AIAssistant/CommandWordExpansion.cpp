// Command words the shell only knows after expanding them: variables assigned earlier in the line
// are followed to their values; what stays unknown is rated by what its arguments would do.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAnalysis.h"

#include <algorithm>

namespace ravlen::risk {
namespace {

// Values are followed only up to this size: assignments built from each other could otherwise grow
// without bound, and a value this long is no command name anyway.
constexpr std::size_t maximumValueSize = 4096;

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isNameCharacter(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// The name of a "$NAME" or "${NAME}" reference starting at `dollar`, and where the reference ends;
// an empty name for every other form ("${NAME:-x}", "$1", "$(...)").
std::pair<std::string_view, std::size_t> variableReference(std::string_view word, std::size_t dollar) {
    std::size_t start = dollar + 1;
    const bool braced = start < word.size() && word[start] == '{';
    if (braced) {
        ++start;
    }
    if (start >= word.size() || !isNameStart(word[start])) {
        return {{}, dollar + 1};
    }
    std::size_t end = start;
    while (end < word.size() && isNameCharacter(word[end])) {
        ++end;
    }
    if (!braced) {
        return {word.substr(start, end - start), end};
    }
    if (end < word.size() && word[end] == '}') {
        return {word.substr(start, end - start), end + 1};
    }
    return {{}, dollar + 1};
}

bool isOptionWith(const std::string& arg, std::string_view longName, std::string_view letters) {
    return arg == longName || isShortOptionWith(arg, letters);
}

// What the commands the rules know would make of these arguments: a recursive, forced operation on
// a home, root or system path, or a disk device to write to.
bool argumentsWouldDestroy(const Words& args) {
    bool recursive = false;
    bool force = false;
    bool wholeTree = false;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        recursive = recursive || isOptionWith(arg, "--recursive", "rR");
        force = force || isOptionWith(arg, "--force", "f");
        if (!isOption(arg)) {
            wholeTree = wholeTree || isHomeRootOrSystemPath(arg);
        }
        std::string_view output;
        if (arg.starts_with("of=")) {
            output = std::string_view(arg).substr(3);
        } else if (arg.starts_with("--output=")) {
            output = std::string_view(arg).substr(9);
        } else if ((arg == "-o" || arg == "--output") && index + 1 < args.size()) {
            output = args[index + 1];
        } else if (!isOption(arg)) {
            output = arg; // mkfs, wipefs, shred and the like take the device as their operand
        }
        if (CommandRiskAnalyzer::isDiskDevice(output)) {
            return true;
        }
    }
    return recursive && force && wholeTree;
}

} // namespace

bool hasExpansion(std::string_view word) {
    if (word.find('`') != std::string_view::npos) {
        return true;
    }
    for (std::size_t dollar = word.find('$'); dollar != std::string_view::npos;
         dollar = word.find('$', dollar + 1)) {
        if (dollar + 1 < word.size() && word[dollar + 1] != ' ') {
            return true;
        }
    }
    return false;
}

std::string expandKnownVariables(std::string_view word, const LineState& state) {
    if (state.variables.empty()) {
        return std::string(word);
    }
    std::string expanded;
    std::size_t position = 0;
    while (position < word.size()) {
        const std::size_t dollar = word.find('$', position);
        if (dollar == std::string_view::npos) {
            break;
        }
        expanded.append(word.substr(position, dollar - position));
        const auto [name, end] = variableReference(word, dollar);
        const auto value = name.empty() ? state.variables.end() : state.variables.find(name);
        if (value != state.variables.end()) {
            expanded += value->second;
        } else {
            expanded.append(word.substr(dollar, end - dollar));
        }
        position = end;
    }
    if (position < word.size()) {
        expanded.append(word.substr(position));
    }
    return expanded;
}

bool isKnownValue(const LineState& state, std::string_view word) {
    return std::any_of(state.variables.begin(), state.variables.end(),
                       [word](const auto& variable) { return variable.second == word; });
}

void recordAssignments(const Words& words, LineState& state) {
    for (const auto& word : words) {
        const auto equals = word.find('=');
        if (equals == std::string::npos || equals == 0) {
            continue; // a reserved word
        }
        const std::string name = word.substr(0, equals);
        std::string value = expandKnownVariables(std::string_view(word).substr(equals + 1), state);
        if (value.size() > maximumValueSize) {
            state.variables.erase(name);
        } else {
            state.variables.insert_or_assign(name, std::move(value));
        }
    }
}

void analyzeUnknownCommand(const std::string& word, const Words& args, Collector& into) {
    // "$(curl -s URL)" as the command word runs what the server sent: that finding already holds
    // the line like a destructive command.
    if (checkDownloadIn({word}, into)) {
        return;
    }
    if (argumentsWouldDestroy(args)) {
        addUnreadable(into, "The command to run is only known once the shell expands " + word +
                                ", and its arguments would destroy data for the commands that take them.");
    } else {
        into.add(RiskReason::unparsable, RiskLevel::caution,
                 "The command to run is only known once the shell expands " + word +
                     ", so it cannot be checked.");
    }
}

} // namespace ravlen::risk
