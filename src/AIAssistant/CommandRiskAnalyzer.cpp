#include "AIAssistant/CommandRiskAnalyzer.h"

#include "AIAssistant/RiskAnalysis.h"
#include "AIAssistant/TextHelpers.h"
#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <set>
#include <utf8proc.h>

namespace ravlen {
namespace risk {
namespace {

constexpr int maximumLineDepth = 6;
constexpr int maximumCommandDepth = 10;

using NameSet = std::set<std::string, std::less<>>;

const NameSet& reservedWords() {
    static const NameSet names = {"{",  "}",  "!",    "if",    "then",  "else", "elif",
                                  "fi", "do", "done", "while", "until", "[[",   "function"};
    return names;
}

const NameSet& downloaders() {
    static const NameSet names = {"curl",  "wget", "fetch", "aria2c", "http",
                                  "https", "xh",   "nc",    "ncat",   "netcat"};
    return names;
}

const NameSet& networkCommands() {
    static const NameSet names = {"curl", "wget",  "nc",    "ncat",   "netcat", "socat", "telnet", "ssh",
                                  "scp",  "sftp",  "rsync", "ftp",    "tftp",   "mail",  "mailx",  "sendmail",
                                  "http", "https", "xh",    "rclone", "aws",    "gsutil"};
    return names;
}

const NameSet& shells() {
    static const NameSet names = {"sh", "bash", "zsh", "dash", "ksh", "fish"};
    return names;
}

const NameSet& otherInterpreters() {
    static const NameSet names = {"python", "python3", "perl", "ruby", "node", "php", "osascript"};
    return names;
}

bool contains(const NameSet& set, std::string_view name) {
    return set.find(name) != set.end();
}

Words tail(const Words& words, std::size_t from) {
    return from >= words.size() ? Words{}
                                : Words(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
}

std::string commandName(const std::string& word) {
    const auto slash = word.rfind('/');
    if (slash == std::string::npos || slash + 1 == word.size()) {
        return text::lowercased(word);
    }
    return text::lowercased(word.substr(slash + 1));
}

Words skipOptions(const Words& words, std::string_view valueLetters) {
    std::size_t index = 0;
    while (index < words.size()) {
        const std::string& word = words[index];
        if (word == "--") {
            ++index;
            break;
        }
        if (word.empty() || word[0] != '-' || utf8::scalarCount(word) < 2) {
            break;
        }
        if (word.size() == 2 && valueLetters.find(word[1]) != std::string_view::npos) {
            index += 2;
        } else {
            ++index;
        }
    }
    return tail(words, index);
}

bool isAssignment(const std::string& word) {
    const auto equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    const std::u32string name = utf8::decode(std::string_view(word).substr(0, equals));
    for (std::size_t index = 0; index < name.size(); ++index) {
        const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(name[index]));
        const bool letter = category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
        const bool digit = category == UTF8PROC_CATEGORY_ND || category == UTF8PROC_CATEGORY_NL ||
                           category == UTF8PROC_CATEGORY_NO;
        const bool underscore = name[index] == U'_';
        if (index == 0 ? !(letter || underscore) : !(letter || digit || underscore)) {
            return false;
        }
    }
    return true;
}

void checkSubstitutedDownload(const CommandContext& context, Collector& into) {
    static constexpr std::string_view separators = " \t\n|;&()`\"'";
    for (const auto& substitution : context.substitutions) {
        std::string piece;
        auto finishPiece = [&] {
            const bool found = !piece.empty() && contains(downloaders(), commandName(piece));
            piece.clear();
            return found;
        };
        for (char c : substitution + ' ') {
            if (separators.find(c) == std::string_view::npos) {
                piece.push_back(c);
                continue;
            }
            if (finishPiece()) {
                into.add(RiskReason::pipeToShell, RiskLevel::destructive,
                         "Executes code fetched from the network without any chance to review it.");
                return;
            }
        }
    }
}

void analyzeInterpreter(const std::string& name, const Words& args, const CommandContext& context,
                        LineState& state, int depth, Collector& into) {
    const bool isShell = contains(shells(), name);
    bool readsStandardInputFlag = false;
    std::optional<std::string> scriptOperand;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        const bool isOption = arg.size() >= 2 && arg[0] == '-';
        if (isOption && arg.rfind("--", 0) != 0) {
            if (isShell && arg.find('s') != std::string::npos) {
                readsStandardInputFlag = true;
            }
            if (arg.find('c') != std::string::npos) {
                std::string program;
                for (std::size_t later = index + 1; later < args.size(); ++later) {
                    if (args[later].rfind('-', 0) != 0) {
                        program = args[later];
                        break;
                    }
                }
                checkSubstitutedDownload(context, into);
                if (isShell && !program.empty()) {
                    analyzeLine(program, depth + 1, into);
                }
                return;
            }
            if (!isShell && arg.find('e') != std::string::npos) {
                checkSubstitutedDownload(context, into);
                return;
            }
            continue;
        }
        if (isOption || arg == "-") {
            continue;
        }
        scriptOperand = arg;
        break;
    }
    checkSubstitutedDownload(context, into);
    bool fromStandardInput = false;
    if (readsStandardInputFlag) {
        fromStandardInput = context.pipedInput;
    } else if (scriptOperand) {
        fromStandardInput = *scriptOperand == "/dev/stdin" && context.pipedInput;
    } else {
        fromStandardInput = context.pipedInput;
    }
    if (!fromStandardInput) {
        return;
    }
    if (state.sawDownloader) {
        into.add(RiskReason::pipeToShell, RiskLevel::destructive,
                 "Pipes downloaded content straight into " + name + ", executing it without review.");
    } else {
        into.add(RiskReason::pipeToShell, RiskLevel::caution,
                 "Pipes generated text into " + name + ", which executes it.");
    }
}

// env's options, read as getopt reads them, so that the command given with -S or --split-string
// (which env splits and runs) is found.
struct EnvOptions {
    Words rest;
    std::optional<std::string> splitString;
};

EnvOptions readEnvOptions(const Words& words) {
    // -C (change directory) takes a value as well: without it the directory would pass for the command.
    static constexpr std::string_view valueLetters = "uPC";
    std::size_t index = 0;
    std::optional<std::string> splitString;
    while (index < words.size()) {
        const std::string& word = words[index];
        if (word == "--") {
            ++index;
            break;
        }
        if (word == "-") {
            // A lone "-" is env's old spelling of -i, not the command.
            ++index;
            continue;
        }
        if (word.size() < 2 || word[0] != '-') {
            break;
        }
        ++index;
        if (word.rfind("--", 0) == 0) {
            const std::string_view option = std::string_view(word).substr(0, word.find('='));
            if (option.size() > 2 && std::string_view("--split-string").rfind(option, 0) == 0) {
                if (word.find('=') != std::string::npos) {
                    splitString = word.substr(word.find('=') + 1);
                } else if (index < words.size()) {
                    splitString = words[index++];
                }
            } else if (word.find('=') == std::string::npos && (option == "--unset" || option == "--chdir")) {
                ++index;
            }
            continue;
        }
        for (std::size_t letter = 1; letter < word.size(); ++letter) {
            const char c = word[letter];
            if (c != 'S' && valueLetters.find(c) == std::string_view::npos) {
                continue;
            }
            std::string value;
            if (letter + 1 < word.size()) {
                value = word.substr(letter + 1);
            } else if (index < words.size()) {
                value = words[index++];
            }
            if (c == 'S') {
                splitString = value;
            }
            break;
        }
    }
    return {tail(words, index), splitString};
}

// Returns true when the name was a wrapper (and has been dealt with).
bool analyzeWrapper(const std::string& name, const Words& args, const CommandContext& context,
                    LineState& state, int depth, Collector& into) {
    auto recurse = [&](const Words& words) { analyzeCommand(words, context, state, depth + 1, into); };
    if (name == "sudo" || name == "doas") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Runs with administrator privileges (" + name + ").");
        recurse(skipOptions(args, name == "sudo" ? "ughpCDRTUrt" : "uC"));
        return true;
    }
    if (name == "pkexec") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Runs with administrator privileges (pkexec).");
        recurse(skipOptions(args, ""));
        return true;
    }
    if (name == "su") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Switches to another user account (su).");
        const auto option = std::find_if(args.begin(), args.end(), [](const std::string& arg) {
            return arg == "-c" || arg == "--command";
        });
        if (option != args.end() && option + 1 != args.end()) {
            analyzeLine(*(option + 1), depth + 1, into);
        }
        return true;
    }
    if (name == "env") {
        EnvOptions options = readEnvOptions(args);
        if (options.splitString) {
            Words line{*options.splitString};
            line.insert(line.end(), options.rest.begin(), options.rest.end());
            analyzeLine(text::joined(line, " "), depth + 1, into);
        } else {
            recurse(options.rest);
        }
        return true;
    }
    static const NameSet plainWrappers = {"command", "builtin",   "exec",     "nohup",      "time",
                                          "nice",    "ionice",    "stdbuf",   "caffeinate", "setsid",
                                          "noglob",  "nocorrect", "unbuffer", "chronic"};
    if (contains(plainWrappers, name)) {
        Words rest = skipOptions(args, name == "exec" ? "an" : "n");
        if (!rest.empty() && text::isAllNumeric(rest.front())) {
            rest.erase(rest.begin());
        }
        recurse(rest);
        return true;
    }
    if (name == "timeout") {
        Words rest = skipOptions(args, "sk");
        if (!rest.empty()) {
            rest.erase(rest.begin());
        }
        recurse(rest);
        return true;
    }
    if (name == "watch") {
        analyzeLine(text::joined(skipOptions(args, "n"), " "), depth + 1, into);
        return true;
    }
    if (name == "xargs") {
        recurse(skipOptions(args, "InPLdsEJR"));
        return true;
    }
    if (name == "eval") {
        checkSubstitutedDownload(context, into);
        analyzeLine(text::joined(args, " "), depth + 1, into);
        return true;
    }
    if (name == "source" || name == ".") {
        checkSubstitutedDownload(context, into);
        return true;
    }
    if (name == "ssh") {
        const Words rest = skipOptions(args, "bcDEeFIiJLlmOopQRSWw");
        if (rest.size() > 1) {
            const std::string remote = text::joined(tail(rest, 1), " ");
            if (!remote.empty()) {
                analyzeLine(remote, depth + 1, into);
            }
        }
        if (context.pipedInput) {
            into.add(RiskReason::networkTransfer, RiskLevel::caution,
                     "Pipes local data to a remote host over ssh.");
        }
        return true;
    }
    return false;
}

} // namespace

void Collector::add(RiskReason reason, RiskLevel level, std::string explanation) {
    for (auto& finding : findings_) {
        if (finding.reason != reason) {
            continue;
        }
        if (finding.level < level) {
            finding.level = level;
            finding.explanation = std::move(explanation);
        }
        return;
    }
    findings_.push_back({reason, level, std::move(explanation)});
}

void analyzeLine(std::string_view line, int depth, Collector& into) {
    if (depth > maximumLineDepth) {
        into.add(RiskReason::unparsable, RiskLevel::caution,
                 "The command is nested too deeply to be analysed reliably.");
        return;
    }
    if (CommandRiskAnalyzer::looksLikeForkBomb(line)) {
        into.add(
            RiskReason::forkBomb, RiskLevel::destructive,
            "Defines a function that keeps spawning copies of itself (fork bomb); it exhausts the machine.");
    }
    const ShellLexResult lexed = lexShellLine(line);
    if (lexed.unbalanced) {
        into.add(
            RiskReason::unparsable, RiskLevel::caution,
            "Unbalanced quotes or parentheses: the shell may interpret this differently from what is shown.");
    }
    LineState state;
    for (const auto& command : lexed.commands) {
        CommandContext context;
        context.pipedInput = command.pipedInput;
        for (const auto& word : command.words) {
            context.substitutions.insert(context.substitutions.end(), word.substitutions.begin(),
                                         word.substitutions.end());
        }
        for (const auto& redirect : command.redirects) {
            context.substitutions.insert(context.substitutions.end(), redirect.target.substitutions.begin(),
                                         redirect.target.substitutions.end());
            context.redirectTargets.push_back(redirect.target.text);
        }
        for (const auto& substitution : context.substitutions) {
            analyzeLine(substitution, depth + 1, into);
        }
        context.writesToSocket = analyzeRedirects(command, into);
        Words words;
        for (const auto& word : command.words) {
            words.push_back(word.text);
        }
        analyzeCommand(words, context, state, depth, into);
    }
}

void analyzeCommand(const Words& words, const CommandContext& context, LineState& state, int depth,
                    Collector& into) {
    if (depth > maximumCommandDepth) {
        return;
    }
    std::size_t first = 0;
    while (first < words.size() && (contains(reservedWords(), words[first]) || isAssignment(words[first]))) {
        ++first;
    }
    if (first == words.size()) {
        return;
    }
    const std::string name = commandName(words[first]);
    const Words args = tail(words, first + 1);

    const bool networkSink =
        context.writesToSocket || (contains(networkCommands(), name) && name != "rsync") ||
        (name == "rsync" &&
         std::any_of(args.begin(), args.end(), [](const std::string& arg) { return isRemoteSpec(arg); }));

    Words examined = withoutIdentityOptions(name, args);
    examined.insert(examined.end(), context.redirectTargets.begin(), context.redirectTargets.end());
    auto addExfiltration = [&] {
        into.add(
            RiskReason::sensitiveDataExfiltration, RiskLevel::destructive,
            "Sends sensitive data (shell history, keychain, private keys or credentials) to the network.");
    };
    auto addAccess = [&] {
        state.readSensitiveData = true;
        into.add(RiskReason::sensitiveDataAccess, RiskLevel::caution,
                 "Reads sensitive data (shell history, keychain, private keys or credentials).");
    };
    if (CommandRiskAnalyzer::referencesSensitivePath(text::joined(examined, " "))) {
        networkSink ? addExfiltration() : addAccess();
    } else if (networkSink) {
        if (isSensitiveCommand(name, args) || (context.pipedInput && state.readSensitiveData)) {
            addExfiltration();
        }
    } else if (isSensitiveCommand(name, args)) {
        addAccess();
    } else if (isEnvironmentDump(name, args)) {
        state.readSensitiveData = true;
    }

    if (contains(downloaders(), name)) {
        state.sawDownloader = true;
    }
    if (analyzeWrapper(name, args, context, state, depth, into)) {
        return;
    }
    if (contains(shells(), name) || contains(otherInterpreters(), name)) {
        analyzeInterpreter(name, args, context, state, depth, into);
        return;
    }
    applyCommandRule(name, args, context, state, depth, into);
}

} // namespace risk

namespace CommandRiskAnalyzer {

RiskAssessment assess(std::string_view text, bool isMultiHost) {
    risk::Collector collector;
    risk::analyzeLine(text, 0, collector);
    RiskAssessment assessment;
    assessment.findings = collector.findings();
    for (const auto& finding : assessment.findings) {
        assessment.level = std::max(assessment.level, finding.level);
    }
    if (isMultiHost && !text::isBlank(text)) {
        assessment.findings.push_back(
            {RiskReason::multiHost, RiskLevel::caution,
             "The input is broadcast to several hosts at once; a mistake is repeated on each of them."});
        assessment.level = assessment.level > RiskLevel::safe ? RiskLevel::destructive : RiskLevel::caution;
    }
    return assessment;
}

RiskLevel level(std::string_view line, bool isMultiHost) {
    return assess(line, isMultiHost).level;
}

bool looksLikeForkBomb(std::string_view input) {
    std::string compact;
    for (char32_t c : utf8::decode(input)) {
        if (!unicode::isWhiteSpace(c)) {
            utf8::append(compact, c);
        }
    }
    static constexpr std::string_view delimiters = ";&|{}()";
    std::size_t searchFrom = 0;
    while (true) {
        const std::size_t occurrence = compact.find("(){", searchFrom);
        if (occurrence == std::string::npos) {
            return false;
        }
        searchFrom = occurrence + 1;
        std::size_t nameStart = occurrence;
        while (nameStart > 0 && delimiters.find(compact[nameStart - 1]) == std::string_view::npos) {
            --nameStart;
        }
        std::string name = compact.substr(nameStart, occurrence - nameStart);
        if (name.rfind("function", 0) == 0) {
            name.erase(0, 8);
        }
        if (name.empty()) {
            continue;
        }
        const std::string_view body = std::string_view(compact).substr(occurrence + 3);
        if (body.find(name + "|" + name + "&") != std::string_view::npos ||
            body.find(name + "|" + name + "|") != std::string_view::npos) {
            return true;
        }
    }
}

} // namespace CommandRiskAnalyzer
} // namespace ravlen
