// The inline programs of language interpreters: what they hand to the shell and which trees they
// delete. The program is read for its calls and string literals only; nothing is evaluated.

#include "AIAssistant/RiskAnalysis.h"
#include "AIAssistant/TextHelpers.h"
#include "Support/Regex.h"

#include <algorithm>

namespace ravlen::risk {
namespace {

struct ProgramPatterns {
    Regex treeDeletion;
    Regex shellCall;
    Regex commandQuote; // backticks and qx or %x quoting, for the languages that run them
};

const ProgramPatterns& patterns() {
    static const ProgramPatterns compiled{
        Regex::compiledConstant("\\b(?:rmtree|remove_tree|rm_rf|rm_r)\\b"
                                "|\\b(?:rm|rmdir)(?:Sync)?\\s*\\([^()]*\\brecursive\\s*:\\s*true"),
        Regex::compiledConstant(
            "\\b(?:os\\s*\\.\\s*(?:system|popen)|subprocess\\s*\\.\\s*\\w+|IO\\s*\\.\\s*popen"
            "|Open3\\s*\\.\\s*\\w+|system|exec(?:Sync)?|spawn(?:Sync)?|execFile(?:Sync)?"
            "|shell_exec|passthru|popen|proc_open|do\\s+shell\\s+script)\\b"),
        Regex::compiledConstant("`([^`]*)`|(?:\\bqx|%x)\\s*[({\\[]([^)}\\]]*)[)}\\]]"),
    };
    return compiled;
}

bool isQuote(char c) {
    return c == '\'' || c == '"' || c == '`';
}

// With `position` on an opening quote: moves past its closing one and returns what stands between.
std::string readLiteral(std::string_view text, std::size_t& position) {
    const char quote = text[position++];
    std::string literal;
    while (position < text.size() && text[position] != quote) {
        if (text[position] == '\\' && position + 1 < text.size()) {
            ++position;
        }
        literal.push_back(text[position++]);
    }
    ++position;
    return literal;
}

// The arguments of a call whose name ends at `from`: a parenthesised list, or, for the forms
// written without parentheses (perl's system "...", AppleScript's do shell script "..."), the
// rest of the statement.
std::string_view callArguments(std::string_view program, std::size_t from) {
    std::size_t position = from;
    while (position < program.size() && (program[position] == ' ' || program[position] == '\t')) {
        ++position;
    }
    const bool parenthesised = position < program.size() && program[position] == '(';
    const std::size_t start = position;
    int depth = 0;
    while (position < program.size()) {
        const char c = program[position];
        if (isQuote(c)) {
            readLiteral(program, position);
            continue;
        }
        if (parenthesised && c == '(') {
            ++depth;
        } else if (parenthesised && c == ')' && --depth == 0) {
            break;
        } else if (!parenthesised && (c == ';' || c == '\n')) {
            break;
        }
        ++position;
    }
    return program.substr(start, std::min(position, program.size()) - start);
}

// The string literals of a call's arguments joined with spaces: subprocess.run(["rm", "-rf", d])
// runs what "rm -rf" says.
std::string joinedLiterals(std::string_view arguments) {
    Words literals;
    std::size_t position = 0;
    while (position < arguments.size()) {
        if (isQuote(arguments[position])) {
            literals.push_back(readLiteral(arguments, position));
        } else {
            ++position;
        }
    }
    return text::joined(literals, " ");
}

bool runsBackticks(const std::string& interpreter) {
    return interpreter == "perl" || interpreter == "ruby" || interpreter == "php";
}

} // namespace

void analyzeInlineProgram(const std::string& interpreter, std::string_view program, int depth,
                          Collector& into) {
    auto unreadable = [&] {
        addUnreadable(into, "The program given to " + interpreter + " could not be analysed to the end.");
    };
    const auto deletes = patterns().treeDeletion.matches(program);
    if (!deletes) {
        unreadable();
        return;
    }
    if (*deletes) {
        into.add(RiskReason::recursiveDelete, RiskLevel::destructive,
                 "Recursively deletes files and directories; this cannot be undone.");
    }
    // A call written inside the arguments of an earlier one is already part of what that one runs,
    // so the search goes on after the arguments it read: each stretch of the program is read once.
    std::size_t readUpTo = 0;
    while (true) {
        const auto call = patterns().shellCall.search(program, readUpTo);
        if (!call) {
            unreadable();
            return;
        }
        if (!*call) {
            break;
        }
        const std::string_view arguments = callArguments(program, (*call)->end);
        readUpTo = std::max(static_cast<std::size_t>(arguments.data() - program.data()) + arguments.size(),
                            (*call)->end);
        const std::string line = joinedLiterals(arguments);
        if (!text::isBlank(line)) {
            analyzeLine(line, depth + 1, into);
        }
    }
    if (!runsBackticks(interpreter)) {
        return;
    }
    const auto quoted = patterns().commandQuote.findAll(program);
    if (!quoted) {
        unreadable();
        return;
    }
    for (const auto& match : *quoted) {
        const std::string_view line =
            match.groups.size() > 1 && match.groups[1] ? match.group(program, 1) : match.group(program, 2);
        if (!text::isBlank(line)) {
            analyzeLine(line, depth + 1, into);
        }
    }
}

} // namespace ravlen::risk
