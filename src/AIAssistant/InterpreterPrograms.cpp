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

namespace ravlen::risk {
namespace {

bool isIdentifierStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isIdentifierCharacter(char c) {
    return isIdentifierStart(c) || (c >= '0' && c <= '9');
}

// Reads an awk program for the commands it hands to the shell: the argument of system(), the
// command an output is piped into ("print | cmd", "|&" too) and the one read from
// ("cmd | getline"). A command written as a string is analysed as a line; one built at run time
// cannot be, and counts as running generated text.
class AwkProgramReader {
public:
    AwkProgramReader(const std::string& name, std::string_view program, const CommandContext& context,
                     const LineState& state, int depth, Collector& into)
        : name_(name), program_(program), context_(context), state_(state), depth_(depth), into_(into) {}

    void run() {
        while (position_ < program_.size()) {
            const char c = program_[position_];
            if (c == '"') {
                lastString_ = readLiteral(program_, position_);
                last_ = Token::string;
            } else if (c == '#') {
                position_ = std::min(program_.find('\n', position_), program_.size());
            } else if (c == '/' && last_ == Token::none) {
                skipRegex();
            } else if (isIdentifierStart(c)) {
                readIdentifier();
            } else if (c == '|') {
                readPipe();
            } else {
                if (c != ' ' && c != '\t') {
                    last_ = (c == ')' || c == ']' || (c >= '0' && c <= '9')) ? Token::operand : Token::none;
                }
                ++position_;
            }
        }
    }

private:
    // What came last decides whether a "/" starts a regular expression or divides.
    enum class Token { none, operand, string };

    void skipRegex() {
        ++position_;
        while (position_ < program_.size() && program_[position_] != '/' && program_[position_] != '\n') {
            position_ += program_[position_] == '\\' ? 2 : 1;
        }
        ++position_;
        last_ = Token::operand;
    }

    void readIdentifier() {
        const std::size_t start = position_;
        while (position_ < program_.size() && isIdentifierCharacter(program_[position_])) {
            ++position_;
        }
        last_ = Token::operand;
        if (program_.substr(start, position_ - start) != "system") {
            return;
        }
        const std::string_view arguments = callArguments(program_, position_);
        if (!arguments.starts_with("(")) {
            return;
        }
        runs(joinedLiterals(arguments));
    }

    void readPipe() {
        if (position_ + 1 < program_.size() && program_[position_ + 1] == '|') {
            position_ += 2;
            last_ = Token::none;
            return;
        }
        const bool fromString = last_ == Token::string;
        ++position_;
        if (position_ < program_.size() && program_[position_] == '&') {
            ++position_;
        }
        last_ = Token::none;
        std::size_t next = position_;
        while (next < program_.size() && (program_[next] == ' ' || program_[next] == '\t')) {
            ++next;
        }
        const std::string_view rest = program_.substr(next);
        if (rest.starts_with("getline") && (rest.size() == 7 || !isIdentifierCharacter(rest[7]))) {
            runs(fromString ? lastString_ : std::string());
        } else if (rest.starts_with("\"")) {
            std::size_t literal = next;
            const std::string command = readLiteral(program_, literal);
            // What the program prints becomes the command's standard input, as in a shell pipe.
            const Words words = text::splitAtBlanks(command);
            if (!words.empty() && isInterpreter(commandName(words.front()))) {
                addPipedIntoInterpreter(commandName(words.front()), state_, into_);
            }
            runs(command);
        } else {
            runs(std::string());
        }
    }

    void runs(const std::string& command) {
        if (!text::isBlank(command)) {
            analyzeLine(command, depth_ + 1, into_);
        } else if (context_.pipedInput && state_.sawDownloader) {
            addPipedIntoInterpreter(name_, state_, into_);
        } else {
            into_.add(RiskReason::pipeToShell, RiskLevel::caution,
                      name_ +
                          " runs a shell command it builds while running; it cannot be checked in advance.");
        }
    }

    const std::string& name_;
    std::string_view program_;
    const CommandContext& context_;
    const LineState& state_;
    int depth_;
    Collector& into_;
    std::size_t position_ = 0;
    Token last_ = Token::none;
    std::string lastString_;
};

} // namespace

void analyzeAwk(const std::string& name, const Words& args, const CommandContext& context, LineState& state,
                int depth, Collector& into) {
    // The program is the first operand unless -f (or gawk's -E) reads it from a file; gawk's -e and
    // --source give program text as well.
    static constexpr std::string_view valueLetters = "FvfeEWil";
    Words programs;
    bool programFromFile = false;
    std::size_t index = 0;
    for (; index < args.size(); ++index) {
        const std::string& arg = args[index];
        const std::string next = index + 1 < args.size() ? args[index + 1] : std::string();
        if (arg == "--") {
            ++index;
            break;
        }
        if (!isOption(arg) || arg == "-") {
            break;
        }
        if (arg.starts_with("--")) {
            const auto equals = arg.find('=');
            const std::string option = arg.substr(0, equals);
            const std::string value = equals == std::string::npos ? next : arg.substr(equals + 1);
            const bool takesValue = option == "--source" || option == "--file" || option == "--exec" ||
                                    option == "--assign" || option == "--field-separator" ||
                                    option == "--include" || option == "--load";
            if (option == "--source") {
                programs.push_back(value);
            }
            programFromFile = programFromFile || option == "--file" || option == "--exec";
            index += takesValue && equals == std::string::npos ? 1 : 0;
            continue;
        }
        for (std::size_t letter = 1; letter < arg.size(); ++letter) {
            const char c = arg[letter];
            if (valueLetters.find(c) == std::string_view::npos) {
                continue;
            }
            const bool attached = letter + 1 < arg.size();
            const std::string value = attached ? arg.substr(letter + 1) : next;
            if (c == 'e') {
                programs.push_back(value);
            }
            programFromFile = programFromFile || c == 'f' || c == 'E';
            index += attached ? 0 : 1;
            break;
        }
    }
    if (programs.empty() && !programFromFile && index < args.size()) {
        programs.push_back(args[index]);
    }
    for (const auto& program : programs) {
        AwkProgramReader(name, program, context, state, depth, into).run();
    }
}

} // namespace ravlen::risk
