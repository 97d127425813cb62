/*
 * Judges how risky a shell input is by taking it apart the way a shell would and collecting
 * findings. assess starts analyzeLine, which lexes the text and passes its commands in order to
 * analyzeCommand; that one resolves variables, checks for sensitive data and then tries wrappers,
 * interpreters and the per-command rules. Wrappers, substitutions and inline programs lead back
 * into analyzeLine or analyzeCommand with a greater depth, which bounds the recursion. The
 * commands of a line share one LineState, so their order matters: a download is remembered for the
 * commands after it. Findings gather in a single Collector for the whole input.
 */
#include "AIAssistant/CommandRiskAnalyzer.h"

#include "AIAssistant/RiskAnalysis.h"
#include "AIAssistant/TextHelpers.h"
#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utf8proc.h>

namespace ravlen {
namespace risk {
namespace {

// Both limits are compared with the same running depth, which starts at 0 and grows with each
// nested line or wrapper. Going past a limit is reported as destructive, so deep nesting cannot
// hide a command.
constexpr int maximumLineDepth = 6;
// Higher than the line limit because unwrapping a launcher only shortens a word list, while a
// nested line has to be lexed again.
constexpr int maximumCommandDepth = 10;

using NameSet = std::set<std::string, std::less<>>;

// These may stand before a command on the same line, so analyzeCommand steps over them: in "if
// curl ..." the command is curl.
const NameSet& reservedWords() {
    static const NameSet names = {"{",  "}",  "!",    "if",    "then",  "else", "elif",
                                  "fi", "do", "done", "while", "until", "[[",   "function"};
    return names;
}

// Running one of these marks the line as having downloaded something, which raises a later pipe
// into an interpreter from caution to destructive.
const NameSet& downloaders() {
    static const NameSet names = {"curl",  "wget", "fetch", "aria2c", "http",
                                  "https", "xh",   "nc",    "ncat",   "netcat"};
    return names;
}

// Commands that count as a way out for sensitive data. Being listed is not enough for rsync, which
// also needs a remote argument because it copies locally too.
const NameSet& networkCommands() {
    static const NameSet names = {"curl", "wget",  "nc",    "ncat",   "netcat", "socat", "telnet", "ssh",
                                  "scp",  "sftp",  "rsync", "ftp",    "tftp",   "mail",  "mailx",  "sendmail",
                                  "http", "https", "xh",    "rclone", "aws",    "gsutil"};
    return names;
}

// Kept apart from the other interpreters because a program given to one of these is itself shell
// text and can go back through analyzeLine.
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

// An index past the end gives an empty list; callers rely on this when the last option lacks its
// value and the index has moved one word too far.
Words tail(const Words& words, std::size_t from) {
    return from >= words.size() ? Words{}
                                : Words(words.begin() + static_cast<std::ptrdiff_t>(from), words.end());
}

// Skips the options before a wrapper's command, reading them as getopt reads them: in a group of
// letters the first one that takes a value takes the rest of the word, or the next word when
// nothing follows it; a long option listed here takes the next word unless written with "=".
Words skipOptions(const Words& words, std::string_view valueLetters,
                  const std::vector<std::string_view>& longValueOptions = {}) {
    std::size_t index = 0;
    while (index < words.size()) {
        const std::string& word = words[index];
        if (word == "--") {
            ++index;
            break;
        }
        // A lone "-" is an operand, not an option, so it ends the options as a plain word does.
        if (word.empty() || word[0] != '-' || utf8::scalarCount(word) < 2) {
            break;
        }
        ++index;
        if (word.rfind("--", 0) == 0) {
            // The comparison is with the whole word, so "--user=root" does not match "--user" and
            // no extra word is skipped.
            if (std::find(longValueOptions.begin(), longValueOptions.end(), word) != longValueOptions.end()) {
                ++index;
            }
            continue;
        }
        // With "u" as a value letter, "-nu root ls" passes over n, finds u at the end of the word
        // and skips "root"; in "-uroot" the value is in the word itself and nothing more is
        // skipped.
        for (std::size_t letter = 1; letter < word.size(); ++letter) {
            if (valueLetters.find(word[letter]) != std::string_view::npos) {
                if (letter + 1 == word.size()) {
                    ++index;
                }
                break;
            }
        }
    }
    return tail(words, index);
}

// The value of an option given as "-c value", "-cvalue", "-xc value", "--command value" or
// "--command=value", looked for up to a "--".
std::optional<std::string> optionValue(const Words& words, char letter, std::string_view longName) {
    for (std::size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        // An option standing last without its value gives an empty string, which callers can tell
        // from nullopt, the answer when the option is absent.
        const std::string next = index + 1 < words.size() ? words[index + 1] : std::string();
        if (word == "--") {
            break;
        }
        if (word == longName) {
            return next;
        }
        if (word.size() > longName.size() && word.rfind(longName, 0) == 0 && word[longName.size()] == '=') {
            return word.substr(longName.size() + 1);
        }
        if (isShortOption(word)) {
            const auto at = word.find(letter, 1);
            if (at != std::string::npos) {
                return at + 1 < word.size() ? word.substr(at + 1) : next;
            }
        }
    }
    return std::nullopt;
}

// Accepts NAME=value where the name starts with a letter or underscore and goes on with letters,
// digits or underscores. Letters are judged by Unicode category, so names outside ASCII count too;
// "1A=2" and "=x" do not.
bool isAssignment(const std::string& word) {
    const auto equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    const std::u32string name = utf8::decode(std::string_view(word).substr(0, equals));
    for (std::size_t index = 0; index < name.size(); ++index) {
        const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(name[index]));
        // The letter categories are contiguous in utf8proc's enumeration, from upper case to other
        // letters, so a range test covers them.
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
    checkDownloadIn(context.substitutions, into);
}

} // namespace

// Cuts each text at blanks, operators and quotes and looks up every piece as a command name, so
// "/usr/bin/curl" is found through its last component. It stops at the first hit, reports it and
// returns true.
bool checkDownloadIn(const Words& texts, Collector& into) {
    static constexpr std::string_view separators = " \t\n|;&()`\"'";
    for (const auto& substitution : texts) {
        std::string piece;
        auto finishPiece = [&] {
            const bool found = !piece.empty() && contains(downloaders(), commandName(piece));
            piece.clear();
            return found;
        };
        // The added blank closes the last piece, which would otherwise never be looked up.
        for (char c : substitution + ' ') {
            if (separators.find(c) == std::string_view::npos) {
                piece.push_back(c);
                continue;
            }
            if (finishPiece()) {
                addFetchedCodeRun(into);
                return true;
            }
        }
    }
    return false;
}

// Reduces a path to its last component in lower case, the form the name tables use:
// "/usr/bin/Curl" gives "curl". A word that ends in a slash has no last component and is kept
// whole.
std::string commandName(const std::string& word) {
    const auto slash = word.rfind('/');
    if (slash == std::string::npos || slash + 1 == word.size()) {
        return text::lowercased(word);
    }
    return text::lowercased(word.substr(slash + 1));
}

// The level depends on what ran earlier in the line, so sawDownloader must be set before the
// interpreter is reached.
void addPipedIntoInterpreter(const std::string& name, const LineState& state, Collector& into) {
    if (state.sawDownloader) {
        into.add(RiskReason::pipeToShell, RiskLevel::destructive,
                 "Pipes downloaded content straight into " + name + ", executing it without review.");
    } else {
        into.add(RiskReason::pipeToShell, RiskLevel::caution,
                 "Pipes generated text into " + name + ", which executes it.");
    }
}

void addFetchedCodeRun(Collector& into) {
    into.add(RiskReason::pipeToShell, RiskLevel::destructive,
             "Executes code fetched from the network without any chance to review it.");
}

// Compares last components only, the form in which analyzeCommand stores downloads, so
// "./install.sh" matches a file saved as "/tmp/install.sh".
bool isFetchedFile(const LineState& state, std::string_view path) {
    const auto slash = path.rfind('/');
    return state.fetchedFiles.contains(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool isInterpreter(const std::string& name) {
    return contains(shells(), name) || contains(otherInterpreters(), name);
}

namespace {

// Shell text is a new line and counts as one level deeper; programs in other languages go to
// analyzeInlineProgram at the current depth.
void analyzeProgram(const std::string& name, const std::string& program, int depth, Collector& into) {
    if (program.empty()) {
        return;
    }
    if (contains(shells(), name)) {
        analyzeLine(program, depth + 1, into);
    } else {
        analyzeInlineProgram(name, program, depth, into);
    }
}

// Finds where the interpreter takes its program from: an inline option, a script file, a
// here-string or piped input. The arguments are read up to the first operand, since the words
// after it belong to the script.
void analyzeInterpreter(const std::string& name, const Words& args, const CommandContext& context,
                        LineState& state, int depth, Collector& into) {
    const bool isShell = contains(shells(), name);
    bool readsStandardInputFlag = false;
    std::optional<std::string> scriptOperand;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        if (isShortOption(arg)) {
            if (isShell && arg.find('s') != std::string::npos) {
                readsStandardInputFlag = true;
            }
            // Looking for the letter anywhere in the group also finds "-lc". The letter e gives a
            // program to perl or ruby, but for a shell it means stopping at the first error, so it
            // is left out there.
            if (arg.find('c') != std::string::npos || (!isShell && arg.find('e') != std::string::npos)) {
                checkSubstitutedDownload(context, into);
                const auto program = firstNonOption(args, index + 1);
                analyzeProgram(name, program == args.end() ? std::string() : *program, depth, into);
                // With an inline program the standard input is data and not code, so the checks
                // for piped input below must not run.
                return;
            }
            continue;
        }
        if (isOption(arg)) {
            continue;
        }
        scriptOperand = arg;
        break;
    }
    checkSubstitutedDownload(context, into);
    if (scriptOperand && isFetchedFile(state, *scriptOperand)) {
        addFetchedCodeRun(into);
    }
    // A here-string is the program an interpreter reads from its standard input.
    if (readsStandardInputFlag || !scriptOperand || *scriptOperand == "/dev/stdin") {
        for (const auto& program : context.hereStrings) {
            analyzeProgram(name, program, depth, into);
        }
    }
    // Piped input is code only with -s, without a script, or with /dev/stdin as the script; in
    // "cat data | bash build.sh" it is data for the script and adds no finding.
    bool fromStandardInput = false;
    if (readsStandardInputFlag) {
        fromStandardInput = context.pipedInput;
    } else if (scriptOperand) {
        fromStandardInput = *scriptOperand == "/dev/stdin" && context.pipedInput;
    } else {
        fromStandardInput = context.pipedInput;
    }
    if (fromStandardInput) {
        addPipedIntoInterpreter(name, state, into);
    }
}

// env's options, read as getopt reads them, so that the command given with -S or --split-string
// (which env splits and runs) is found.
struct EnvOptions {
    // The words after env's own options: assignments, then the command and its arguments.
    Words rest;
    // Empty when the option was not given, in which case the remaining words are the command.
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
            // GNU long options may be shortened, so a prefix such as "--split" counts as well; the
            // size test keeps a bare "--" from matching.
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
        // The first letter that takes a value ends the group. In "-iS" followed by "rm x", i is
        // passed over and S takes the next word, which is kept; the values of the other letters
        // are read only so that they are not mistaken for the command.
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

// A launcher runs its remaining words as a command once its own options are read.
struct Launcher {
    // What stands between the options and the command. timeout drops its first word whatever it
    // is, since a duration such as "10s" is not all digits; with numericWord a leading word is
    // dropped only if it is a number, like the priority in "chrt 10 make".
    enum class Drop { nothing, numericWord, firstWord };
    // Short options that take a value, one letter each, as skipOptions expects them.
    std::string_view valueLetters;
    std::vector<std::string_view> longValueOptions;
    Drop drop = Drop::nothing;
    // Options that make it act on a running process instead of starting a command.
    std::string_view processLetters = {};
};

const std::map<std::string, Launcher, std::less<>>& launchers() {
    using Drop = Launcher::Drop;
    // Each row gives the value letters, the long options with a value, what to drop before the
    // command and, where there are any, the process letters. A wrong value letter shifts the start
    // of the command by one word, so another word would be analysed in its place.
    static const std::map<std::string, Launcher, std::less<>> table = {
        {"command", {"n", {}, Drop::numericWord}},
        {"builtin", {"n", {}, Drop::numericWord}},
        {"exec", {"an", {}, Drop::numericWord}},
        {"nohup", {"n", {}, Drop::numericWord}},
        {"time", {"nfo", {"--format", "--output"}, Drop::numericWord}},
        {"nice", {"n", {"--adjustment"}, Drop::numericWord}},
        {"ionice",
         {"ncpPu", {"--class", "--classdata", "--pid", "--pgid", "--uid"}, Drop::numericWord, "pPu"}},
        {"stdbuf", {"nioe", {"--input", "--output", "--error"}, Drop::numericWord}},
        {"caffeinate", {"n", {}, Drop::numericWord}},
        {"setsid", {"n", {}, Drop::numericWord}},
        {"noglob", {"n", {}, Drop::numericWord}},
        {"nocorrect", {"n", {}, Drop::numericWord}},
        {"unbuffer", {"n", {}, Drop::numericWord}},
        {"chronic", {"n", {}, Drop::numericWord}},
        {"timeout", {"sk", {"--signal", "--kill-after"}, Drop::firstWord}},
        {"busybox", {"", {}, Drop::nothing}},
        {"taskset", {"", {}, Drop::firstWord, "p"}},
        {"chrt", {"TPD", {"--sched-runtime", "--sched-period", "--sched-deadline"}, Drop::numericWord, "pm"}},
    };
    return table;
}

// The words a launcher runs, or nothing when it runs no command.
Words launchedCommand(const Launcher& launcher, const Words& args) {
    // For "timeout -s KILL 5 make" this leaves "5 make", and dropping the first word below leaves
    // "make".
    Words rest = skipOptions(args, launcher.valueLetters, launcher.longValueOptions);
    if (!launcher.processLetters.empty()) {
        // Looks only at the words skipOptions consumed, so a -p among the launched command's own
        // arguments does not count.
        for (std::size_t index = 0; index + rest.size() < args.size(); ++index) {
            const std::string& option = args[index];
            if (option == "--pid" || option == "--pgid" || option == "--uid" || option == "--max" ||
                isShortOptionWith(option, launcher.processLetters)) {
                // The caller passes the empty list on to analyzeCommand, which finds no command in
                // it and returns.
                return {};
            }
        }
    }
    if (!rest.empty() &&
        (launcher.drop == Launcher::Drop::firstWord ||
         (launcher.drop == Launcher::Drop::numericWord && text::isAllNumeric(rest.front())))) {
        rest.erase(rest.begin());
    }
    return rest;
}

// GNU parallel hands its command, with each input in place of "{}", to a shell; without a command
// each input is itself a command line.
void analyzeParallel(const Words& args, const CommandContext& context, LineState& state, int depth,
                     Collector& into) {
    static const std::vector<std::string_view> longValueOptions = {
        "--arg-file",     "--colsep",    "--delimiter",   "--eof",    "--jobs",      "--max-lines",
        "--max-args",     "--sshlogin",  "--results",     "--joblog", "--tmpdir",    "--workdir",
        "--timeout",      "--delay",     "--retries",     "--halt",   "--tagstring", "--basefile",
        "--return",       "--block",     "--memfree",     "--load",   "--env",       "--sshloginfile",
        "--transferfile", "--max-chars", "--shebang-wrap"};
    const Words rest = skipOptions(args, "aCdEIjLnNPSs", longValueOptions);
    const auto inputs = std::find_if(rest.begin(), rest.end(), [](const std::string& word) {
        return word == ":::" || word == "::::" || word == ":::+" || word == "::::+";
    });
    // Without a marker the whole rest is the command; otherwise the words after the marker are
    // inputs.
    const Words command(rest.begin(), inputs);
    if (!command.empty()) {
        // Inputs become arguments of the interpreter, so its program may come from generated text.
        if (isInterpreter(commandName(command.front()))) {
            addPipedIntoInterpreter(commandName(command.front()), state, into);
        }
        analyzeLine(text::joined(command, " "), depth + 1, into);
        return;
    }
    if (inputs == rest.end()) {
        // With neither command nor inputs, parallel runs the lines of its standard input; their
        // text is not known here, so the pipe itself is reported.
        if (context.pipedInput) {
            addPipedIntoInterpreter("parallel", state, into);
        }
        return;
    }
    // Inputs given with ":::" are the command lines; "::::" names files that hold them.
    bool fromFiles = false;
    // Each marker sets how the words after it are read: in "::: 'rm a' 'rm b' :::: list" the two
    // rm lines are analysed and list, a file name, is not.
    for (auto word = inputs; word != rest.end(); ++word) {
        if (word->starts_with(":::")) {
            fromFiles = *word == "::::" || *word == "::::+";
        } else if (!fromFiles) {
            analyzeLine(*word, depth + 1, into);
        }
    }
}

// Returns true when the name was a wrapper (and has been dealt with).
bool analyzeWrapper(const std::string& name, const Words& args, const CommandContext& context,
                    LineState& state, int depth, Collector& into) {
    // Hands on the same context and state, so the inner command still knows about piped input,
    // redirects and earlier downloads; only the depth changes.
    auto recurse = [&](const Words& words) { analyzeCommand(words, context, state, depth + 1, into); };
    // The finding for the wrapper is added as well as whatever its command yields: "sudo -u root
    // rm x" gives the privilege finding and then the analysis of "rm x".
    if (name == "sudo" || name == "doas") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Runs with administrator privileges (" + name + ").");
        if (name == "sudo") {
            recurse(skipOptions(args, "ughpCDRTUrt",
                                {"--user", "--group", "--host", "--prompt", "--close-from", "--chdir",
                                 "--chroot", "--role", "--type", "--other-user", "--command-timeout"}));
        } else {
            recurse(skipOptions(args, "uC"));
        }
        return true;
    }
    if (name == "pkexec") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Runs with administrator privileges (pkexec).");
        recurse(skipOptions(args, "", {"--user"}));
        return true;
    }
    if (name == "su") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Switches to another user account (su).");
        const auto option = std::find_if(args.begin(), args.end(), [](const std::string& arg) {
            return arg == "-c" || arg == "--command";
        });
        // The word after -c is a complete command line for the other user's shell, so it is lexed
        // anew.
        if (option != args.end() && option + 1 != args.end()) {
            analyzeLine(*(option + 1), depth + 1, into);
        }
        return true;
    }
    if (name == "runuser") {
        into.add(RiskReason::privilegeEscalation, RiskLevel::caution,
                 "Switches to another user account (runuser).");
        // With -c the value is a command line for a shell; with -u the remaining words are run
        // directly. The first is looked for first, since it changes how the rest is read.
        if (const auto program = optionValue(args, 'c', "--command")) {
            analyzeLine(*program, depth + 1, into);
        } else if (optionValue(args, 'u', "--user")) {
            recurse(skipOptions(args, "ugGsw",
                                {"--user", "--group", "--supp-group", "--shell", "--whitelist-environment"}));
        }
        return true;
    }
    if (name == "env") {
        EnvOptions options = readEnvOptions(args);
        // env puts the split words before its remaining ones, so -S "rm -r" followed by dir is
        // analysed as "rm -r dir".
        if (options.splitString) {
            Words line{*options.splitString};
            line.insert(line.end(), options.rest.begin(), options.rest.end());
            analyzeLine(text::joined(line, " "), depth + 1, into);
        } else {
            recurse(options.rest);
        }
        return true;
    }
    if (const auto launcher = launchers().find(name); launcher != launchers().end()) {
        recurse(launchedCommand(launcher->second, args));
        return true;
    }
    if (name == "flock") {
        // flock [options] lock-file command..., or flock [options] lock-file -c command-line;
        // with a lock file alone or a descriptor it runs nothing.
        const Words rest = skipOptions(args, "wE", {"--wait", "--timeout", "--conflict-exit-code"});
        // rest[0] is the lock file, so a command needs at least a second word.
        if (rest.size() < 2) {
            return true;
        }
        if (rest[1] == "-c" || rest[1] == "--command") {
            if (rest.size() > 2) {
                analyzeLine(rest[2], depth + 1, into);
            }
        } else if (rest[1].rfind("--command=", 0) == 0) {
            // 10 is the length of "--command=".
            analyzeLine(rest[1].substr(10), depth + 1, into);
        } else {
            recurse(tail(rest, 1));
        }
        return true;
    }
    if (name == "script") {
        if (const auto program = optionValue(args, 'c', "--command")) {
            analyzeLine(*program, depth + 1, into);
        }
        return true;
    }
    if (name == "watch") {
        // watch hands its words, joined by blanks, to a shell, so operators inside a quoted
        // argument take effect and the text must be lexed again.
        analyzeLine(text::joined(skipOptions(args, "n", {"--interval"}), " "), depth + 1, into);
        return true;
    }
    if (name == "xargs") {
        const Words rest = skipOptions(
            args, "InPLdsEJRa",
            {"--arg-file", "--delimiter", "--max-args", "--max-procs", "--max-chars", "--process-slot-var"});
        // Its input becomes part of what an interpreter runs.
        if (!rest.empty() && isInterpreter(commandName(rest.front()))) {
            addPipedIntoInterpreter(commandName(rest.front()), state, into);
        }
        recurse(rest);
        return true;
    }
    if (name == "parallel") {
        analyzeParallel(args, context, state, depth, into);
        return true;
    }
    // eval joins its arguments and parses them as a new line. Substitutions are checked for
    // downloads first, because their output is what gets executed.
    if (name == "eval") {
        checkSubstitutedDownload(context, into);
        analyzeLine(text::joined(args, " "), depth + 1, into);
        return true;
    }
    // The sourced file is not opened; what counts is whether it was downloaded earlier in the
    // line.
    if (name == "source" || name == ".") {
        checkSubstitutedDownload(context, into);
        if (!args.empty() && isFetchedFile(state, args.front())) {
            addFetchedCodeRun(into);
        }
        return true;
    }
    if (name == "ssh") {
        // rest[0] is the host and the words after it are joined into the line the remote shell
        // reads: "-p 22 host rm x" leaves "rm x" to analyse.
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
    // Tells analyzeCommand to go on with the interpreter check and the per-command rules.
    return false;
}

} // namespace

// Keeps one finding per reason, at the highest level seen. A later finding replaces level and text
// together only if it is strictly higher, so among equals the first explanation stays.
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

// Text that cannot be followed is ranked destructive, so that it is not taken for harmless.
void addUnreadable(Collector& into, std::string explanation) {
    into.add(RiskReason::unparsable, RiskLevel::destructive, std::move(explanation));
}

void analyzeLine(std::string_view line, int depth, Collector& into) {
    if (depth > maximumLineDepth) {
        addUnreadable(into, "The command is nested too deeply to be analysed reliably.");
        return;
    }
    // Runs on the raw text, since the pattern spans several commands and would no longer be
    // visible once the line is split.
    if (CommandRiskAnalyzer::looksLikeForkBomb(line)) {
        into.add(
            RiskReason::forkBomb, RiskLevel::destructive,
            "Defines a function that keeps spawning copies of itself (fork bomb); it exhausts the machine.");
    }
    const ShellLexResult lexed = lexShellLine(line);
    // The commands that were lexed are still analysed; this finding only adds a warning to theirs.
    if (lexed.unbalanced) {
        into.add(
            RiskReason::unparsable, RiskLevel::caution,
            "Unbalanced quotes or parentheses: the shell may interpret this differently from what is shown.");
    }
    // Lasts for this line only: a download is known to the commands after it, while a nested line
    // starts with a state of its own.
    LineState state;
    for (const auto& command : lexed.commands) {
        CommandContext context;
        context.pipedInput = command.pipedInput;
        // Substitutions in words and in redirect targets go into one list, since the shell runs
        // both kinds before the command itself.
        for (const auto& word : command.words) {
            context.substitutions.insert(context.substitutions.end(), word.substitutions.begin(),
                                         word.substitutions.end());
        }
        for (const auto& redirect : command.redirects) {
            context.substitutions.insert(context.substitutions.end(), redirect.target.substitutions.begin(),
                                         redirect.target.substitutions.end());
            context.redirectTargets.push_back(redirect.target.text);
            // Output targets are also kept apart because a downloader's output may be saved by
            // redirection, as in "curl url > a.sh", and the file must then be recognised when it
            // is run.
            if (redirect.op.starts_with(">") || redirect.op.starts_with("&>")) {
                context.outputTargets.push_back(redirect.target.text);
            }
            if (redirect.op == "<<<") {
                context.hereStrings.push_back(redirect.target.text);
            }
        }
        // The inside of a substitution is a command line in its own right, analysed whatever the
        // outer command is.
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

// Works on one simple command in a fixed order: prefixes, variables, sensitive data, downloads,
// wrappers, interpreters, rules. Later steps depend on the state set by earlier ones, and each of
// the last steps returns once it has dealt with the command.
void analyzeCommand(const Words& words, const CommandContext& context, LineState& state, int depth,
                    Collector& into) {
    if (depth > maximumCommandDepth) {
        addUnreadable(into, "The command is nested too deeply to be analysed reliably.");
        return;
    }
    std::size_t first = 0;
    while (first < words.size() && (contains(reservedWords(), words[first]) || isAssignment(words[first]))) {
        ++first;
    }
    // Assignments without a command stay in force for the rest of the line, so they are recorded
    // for later expansion; those before a command are only stepped over. An empty word list ends
    // here as well.
    if (first == words.size()) {
        recordAssignments(words, state);
        return;
    }
    Words args;
    for (std::size_t index = first + 1; index < words.size(); ++index) {
        args.push_back(expandKnownVariables(words[index], state));
    }
    const std::string commandWord = expandKnownVariables(words[first], state);
    // A wrapper's command may arrive already expanded, as the value of a variable.
    const bool expanded = commandWord != words[first] || isKnownValue(state, commandWord);
    // The comparison with the single word lets only values that really split go on, so the call
    // below does not repeat itself with the same words. With X set to "rm -rf", "$X dir" becomes
    // "rm", "-rf", "dir".
    if (expanded && !hasExpansion(commandWord) && text::splitAtBlanks(commandWord) != Words{commandWord}) {
        // The shell splits an unquoted expansion into words; a value like "rm -rf" is a command
        // and its options.
        Words split = text::splitAtBlanks(commandWord);
        split.insert(split.end(), args.begin(), args.end());
        analyzeCommand(split, context, state, depth + 1, into);
        return;
    }
    // A name that still holds an expansion is left as written, since lowering its case or cutting
    // it at a slash would change the expression.
    const bool unknownCommand = hasExpansion(commandWord);
    const std::string name = unknownCommand ? commandWord : commandName(commandWord);

    const bool networkSink =
        context.writesToSocket || (contains(networkCommands(), name) && name != "rsync") ||
        (name == "rsync" &&
         std::any_of(args.begin(), args.end(), [](const std::string& arg) { return isRemoteSpec(arg); }));

    // Redirect targets are examined along with the arguments, so a file read with "<" counts like
    // one that is named as an operand.
    Words examined = withoutIdentityOptions(name, args);
    examined.insert(examined.end(), context.redirectTargets.begin(), context.redirectTargets.end());
    auto addExfiltration = [&] {
        into.add(
            RiskReason::sensitiveDataExfiltration, RiskLevel::destructive,
            "Sends sensitive data (shell history, keychain, private keys or credentials) to the network.");
    };
    // The flag outlives this command: a network command later in the line that reads from a pipe
    // is then reported as sending the data out.
    auto addAccess = [&] {
        state.readSensitiveData = true;
        into.add(RiskReason::sensitiveDataAccess, RiskLevel::caution,
                 "Reads sensitive data (shell history, keychain, private keys or credentials).");
    };
    // The same path is an access when the command stays local and an exfiltration when it can
    // reach the network, so one command gets one of the two findings.
    if (CommandRiskAnalyzer::referencesSensitivePath(text::joined(examined, " "))) {
        networkSink ? addExfiltration() : addAccess();
    } else if (networkSink) {
        if (isSensitiveCommand(name, args) || (context.pipedInput && state.readSensitiveData)) {
            addExfiltration();
        }
    } else if (isSensitiveCommand(name, args)) {
        addAccess();
    } else if (isEnvironmentDump(name, args)) {
        // Printing the environment is no finding by itself, but it sets the flag, so piping the
        // output into a network command is reported.
        state.readSensitiveData = true;
    }

    // Placed after the data checks, which need only the arguments, and before the steps below,
    // which need a real name.
    if (unknownCommand) {
        analyzeUnknownCommand(commandWord, args, into);
        return;
    }
    // Must come before the wrapper and interpreter steps, which return; the download would
    // otherwise not be recorded for the commands that follow.
    if (contains(downloaders(), name)) {
        state.sawDownloader = true;
        for (const auto& file : downloadedFiles(name, args, context.outputTargets)) {
            const auto slash = file.rfind('/');
            state.fetchedFiles.insert(slash == std::string::npos ? file : file.substr(slash + 1));
        }
    }
    // A slash means the file is run by path, as in "./install.sh"; a bare name is searched for in
    // PATH, so it is not compared with the downloads.
    if (commandWord.find('/') != std::string::npos && isFetchedFile(state, commandWord)) {
        addFetchedCodeRun(into);
    }
    if (analyzeWrapper(name, args, context, state, depth, into)) {
        return;
    }
    if (isInterpreter(name)) {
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
        // The overall level is that of the gravest finding.
        assessment.level = std::max(assessment.level, finding.level);
    }
    // Broadcasting raises the result by one step: RiskLevel::safe becomes caution and anything
    // above it becomes destructive. It is applied after the maximum is taken, and blank input is
    // left alone because it runs nothing.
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

// Looks for a function whose body pipes the function into itself, under whatever name. With blanks
// removed, ":(){ :|:& };:" becomes ":(){:|:&};:"; the name before "(){" is ":" and the body holds
// ":|:&", so the answer is true.
bool looksLikeForkBomb(std::string_view input) {
    std::string compact;
    // Dropping white space leaves one spelling to search for, however the definition is laid out.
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
        // Moves on before the name is checked, so that each continue below reaches the next
        // definition and the loop ends.
        searchFrom = occurrence + 1;
        std::size_t nameStart = occurrence;
        // Walks back to the previous delimiter. The delimiters are ASCII and do not occur inside a
        // multi-byte UTF-8 character, so going byte by byte does not split a name.
        while (nameStart > 0 && delimiters.find(compact[nameStart - 1]) == std::string_view::npos) {
            --nameStart;
        }
        std::string name = compact.substr(nameStart, occurrence - nameStart);
        // Without blanks the keyword is joined to the name: "function f(){" has become
        // "functionf(){", and 8 is the length of the keyword.
        if (name.rfind("function", 0) == 0) {
            name.erase(0, 8);
        }
        // With an empty name the search below would be for "|&" and "||", which ordinary commands
        // contain.
        if (name.empty()) {
            continue;
        }
        // The 3 skips "(){"; the body is taken to the end of the text, not just to the closing
        // brace.
        const std::string_view body = std::string_view(compact).substr(occurrence + 3);
        if (body.find(name + "|" + name + "&") != std::string_view::npos ||
            body.find(name + "|" + name + "|") != std::string_view::npos) {
            return true;
        }
    }
}

} // namespace CommandRiskAnalyzer
} // namespace ravlen
