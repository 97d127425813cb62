/*
 * Rates one command, given as a name and its argument words, by comparing text, and adds each risk
 * found to a Collector as a reason, a level and a sentence. applyCommandRule is the hub: it picks
 * a rule by command name, and the first rule that claims the name ends the search. The rules share
 * path tests that judge the spelling of a path after resolving "..", without touching the disk. A
 * rule that finds a further command inside its arguments, such as find -exec, passes it to
 * analyzeCommand with a depth one higher. Output redirects are rated separately by
 * analyzeRedirects, as they belong to the shell and not to the command.
 */
#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAnalysis.h"
#include "AIAssistant/TextHelpers.h"

#include <algorithm>
#include <array>

namespace ravlen {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}
bool containsText(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}
// Exact and case-sensitive, so lists of lower-case words need text that was lower-cased first.
template <std::size_t N> bool isOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}
// Empty text matches no entry, since the lists hold no empty prefix.
template <std::size_t N>
bool startsWithOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
    return std::any_of(list.begin(), list.end(),
                       [text](std::string_view prefix) { return startsWith(text, prefix); });
}
// The location itself or anything below it.
bool isAtOrBelow(std::string_view path, std::string_view location) {
    // The character after the prefix must be a slash, or "/etcetera" would count as below "/etc".
    // The location must be given without a trailing slash, else the test would look for a second
    // one.
    return path == location ||
           (startsWith(path, location) && path.size() > location.size() && path[location.size()] == '/');
}

// An absolute path as the kernel resolves its spelling: repeated slashes and "." are dropped and
// ".." goes up one level ("/tmp/../etc" is "/etc"). A trailing slash is kept. Relative paths are
// returned unchanged.
std::string normalizedPath(std::string_view path) {
    // Without a leading slash the starting directory is unknown and ".." cannot be resolved, so
    // "../etc" comes back as it is and fails the tests for absolute locations.
    if (!startsWith(path, "/")) {
        return std::string(path);
    }
    // Views into the caller's text; they are copied into the result before the function returns.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The bound includes the end itself, so a trailing slash yields one last empty part, which is
    // dropped like the empty parts between doubled slashes: "/a//b/./c/" gives a, b, c.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // Above the root there is nothing, so ".." stays there: "/../etc" becomes "/etc".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normalized;
    for (const auto part : parts) {
        normalized += '/';
        normalized += part;
    }
    // The root has no parts and would otherwise come out empty. For "/" both conditions hold, yet
    // just one slash is added.
    if (normalized.empty() || endsWith(path, "/")) {
        normalized += '/';
    }
    return normalized;
}

} // namespace

namespace CommandRiskAnalyzer {

// Whether a path is the root or lies in a location that belongs to the system. Compares in lower
// case, so both lists must be written that way. Relative paths, "~" and "$HOME" give false;
// isRootLike and isHomeRootOrSystemPath look at those spellings.
bool isSystemPath(std::string_view path) {
    std::string lower = normalizedPath(text::lowercased(path));
    // Turns "/etc/" into "/etc"; the size check keeps "/" whole for the root test below.
    if (lower.size() > 1 && endsWith(lower, "/")) {
        lower.pop_back();
    }
    if (!startsWith(lower, "/")) {
        return false;
    }
    // The root itself counts, but a folder directly below it counts only if it is listed: "/data"
    // gives false.
    if (lower == "/") {
        return true;
    }
    static constexpr std::array<std::string_view, 11> userWritable = {"/tmp",
                                                                      "/var/tmp",
                                                                      "/var/folders",
                                                                      "/private/tmp",
                                                                      "/private/var/tmp",
                                                                      "/private/var/folders",
                                                                      "/users",
                                                                      "/home",
                                                                      "/volumes",
                                                                      "/opt/homebrew",
                                                                      "/dev"};
    static constexpr std::array<std::string_view, 17> systemLocations = {
        "/etc",   "/usr", "/bin",          "/sbin", "/system", "/library", "/var",     "/boot", "/lib",
        "/lib64", "/opt", "/applications", "/root", "/proc",   "/sys",     "/private", "/cores"};
    auto below = [&](std::string_view location) { return isAtOrBelow(lower, location); };
    // Has to come before the system list, because some of these places lie inside system
    // locations: "/var/tmp/x" is below "/var" and "/opt/homebrew/bin" below "/opt", and both must
    // give false. "/dev" is turned away here too, so callers ask isDiskDevice or isHarmlessDevice
    // about devices.
    if (std::any_of(userWritable.begin(), userWritable.end(), below)) {
        return false;
    }
    return std::any_of(systemLocations.begin(), systemLocations.end(), below);
}

// Matches the start of the name behind "/dev/", so numbered disks and partitions count:
// "/dev/sda1" leaves "sda1", which begins with "sd". Cutting off five characters is valid because
// the "/dev/" test comes first; a bare "/dev/" leaves an empty name that matches nothing.
bool isDiskDevice(std::string_view path) {
    const std::string lower = normalizedPath(text::lowercased(path));
    static constexpr std::array<std::string_view, 13> devices = {
        "disk", "rdisk", "sd", "hd", "vd", "xvd", "nvme", "mmcblk", "dm-", "md", "loop", "mapper/", "sr"};
    return startsWith(lower, "/dev/") && startsWithOneOf(std::string_view(lower).substr(5), devices);
}

// Cuts the text into pieces at blanks, quotes, shell operators, "=", "@" and ",", and returns true
// at the first piece that names a secret. "file=@~/.netrc" is thus judged by its piece "~/.netrc".
// A colon does not separate, so "host:.ssh/id_rsa" stays one piece and is found through its
// ".ssh/" part.
bool referencesSensitivePath(std::string_view input) {
    static constexpr std::string_view separators = " \t\n\"'`()<>|;&=@,";
    // Exempt from the ".ssh/" rule alone; the tests after it still see these names.
    static constexpr std::array<std::string_view, 4> harmlessSshFiles = {"known_hosts", "known_hosts.old",
                                                                         "config", "authorized_keys"};
    // Compared with the start of the last path component, so copies such as "id_rsa.bak" or
    // "id_rsa_work" count as well.
    static constexpr std::array<std::string_view, 4> keyFiles = {"id_rsa", "id_ed25519", "id_ecdsa",
                                                                 "id_dsa"};
    // Searched for anywhere in a piece, so it does not matter how the home folder before them is
    // spelled. "keychain" also matches inside longer names such as "login.keychain-db".
    static constexpr std::array<std::string_view, 15> sensitiveParts = {".aws/credentials",
                                                                        ".netrc",
                                                                        ".gnupg/",
                                                                        ".kube/config",
                                                                        ".docker/config.json",
                                                                        ".npmrc",
                                                                        ".pgpass",
                                                                        ".config/gh/hosts.yml",
                                                                        "/etc/shadow",
                                                                        "/etc/master.passwd",
                                                                        "/etc/sudoers",
                                                                        "keychain",
                                                                        ".local/share/keyrings",
                                                                        ".git-credentials",
                                                                        "/etc/gshadow"};
    // The credentials folders themselves hold what their files hold.
    static constexpr std::array<std::string_view, 2> credentialFolders = {".ssh", ".gnupg"};
    // The lists above are lower case, and the pieces below are views into this string, so it must
    // stay unchanged during the loop.
    const std::string lower = text::lowercased(input);
    std::size_t start = 0;
    // Empty text makes one round with an empty piece and then ends, since start moves to one past
    // the size.
    while (start <= lower.size()) {
        std::size_t end = lower.find_first_of(separators, start);
        if (end == std::string::npos) {
            end = lower.size();
        }
        const std::string_view piece = std::string_view(lower).substr(start, end - start);
        // Advances before the tests, so that the "continue" below cannot repeat the same piece.
        start = end + 1;
        // A ".pub" file is the public half of a key pair. It has to be passed over before the key
        // names are compared, because "id_rsa.pub" begins with "id_rsa".
        if (piece.empty() || endsWith(piece, ".pub")) {
            continue;
        }
        // Drops one trailing slash so that the folder "~/.ssh/" has the base ".ssh" and can match
        // credentialFolders.
        const std::string_view trimmed = endsWith(piece, "/") ? piece.substr(0, piece.size() - 1) : piece;
        const auto slash = trimmed.rfind('/');
        const std::string_view base = (slash == std::string_view::npos || slash + 1 == trimmed.size())
                                          ? trimmed
                                          : trimmed.substr(slash + 1);
        // A piece ending in a slash names a folder and so has no file name, which keeps the
        // ".ssh/" rule from taking it for a file in there. "~/.ssh/" is still reported through its
        // base.
        const std::string_view fileName = endsWith(piece, "/") ? std::string_view() : base;
        if (containsText(piece, ".ssh/") && !fileName.empty() && !isOneOf(fileName, harmlessSshFiles)) {
            return true;
        }
        // Shell histories follow the pattern of a leading dot and the ending "history", as in
        // ".bash_history"; the two that do not fit it are named. ".env" must match whole or be
        // followed by a dot, so ".env.local" counts and ".envrc" does not.
        if (startsWithOneOf(base, keyFiles) || (startsWith(base, ".") && endsWith(base, "history")) ||
            base == ".histfile" || base == "fish_history" || base == ".env" || startsWith(base, ".env.") ||
            isOneOf(base, credentialFolders)) {
            return true;
        }
        if (std::any_of(sensitiveParts.begin(), sensitiveParts.end(),
                        [piece](std::string_view part) { return containsText(piece, part); })) {
            return true;
        }
    }
    return false;
}

} // namespace CommandRiskAnalyzer

namespace risk {

// A lone "-", the separator "--" and negative numbers such as "-1" count as options too, so
// callers that need those must test for them explicitly.
bool isOption(std::string_view arg) {
    return startsWith(arg, "-");
}
bool isShortOption(std::string_view arg) {
    return startsWith(arg, "-") && !startsWith(arg, "--");
}
// Looks into clusters, starting behind the dash: "-rf" has "r". The letters form a set, of which
// one is enough, and case matters. A lone "-" gives false.
bool isShortOptionWith(std::string_view arg, std::string_view letters) {
    return isShortOption(arg) && arg.find_first_of(letters, 1) != std::string_view::npos;
}
// The minimum clamps an index past the end, so that end() is returned instead of forming an
// invalid iterator. The result points into args: compare it with args.end() before use and keep
// args alive.
Words::const_iterator firstNonOption(const Words& args, std::size_t from) {
    return std::find_if(args.begin() + static_cast<std::ptrdiff_t>(std::min(from, args.size())), args.end(),
                        [](const std::string& arg) { return !isOption(arg); });
}

namespace {

using CommandRiskAnalyzer::isDiskDevice;
using CommandRiskAnalyzer::isSystemPath;

bool anyArg(const Words& args, auto predicate) {
    return std::any_of(args.begin(), args.end(), predicate);
}

// Adds exactly one reason per call, testing the gravest case first: stored secrets, then
// recursive, then forced, then plain deletion. "rm -rf d" ends as a destructive recursiveDelete,
// "rm -f x" as a forcedDelete at caution and "unlink x" as a fileDeletion.
void analyzeRemove(const std::string& name, const Words& args, Collector& into) {
    bool recursive = false;
    bool force = false;
    for (const auto& arg : args) {
        // Behind "--" a word like "-r" is a file name and must not switch on recursion.
        if (arg == "--") {
            break;
        }
        if (arg == "--recursive") {
            recursive = true;
        } else if (arg == "--force" || arg == "--no-preserve-root") {
            force = true;
        } else if (startsWith(arg, "--")) {
            // Other long options must not reach the letter test below, which would take the "r" in
            // "--verbose" for -r.
            continue;
        } else if (isOption(arg)) {
            // Keeps what an earlier word has set, so "-r -f" and "-rf" come out the same.
            recursive = recursive || containsText(arg, "r") || containsText(arg, "R");
            force = force || containsText(arg, "f");
        }
    }
    // Takes precedence over the manner of deletion: a plain "rm" of one such file would be
    // caution, but is raised to destructive.
    const bool deletesSecrets =
        anyArg(args, [](const std::string& arg) { return !isOption(arg) && isStoredSecret(arg); });
    if (deletesSecrets) {
        // Keys and keyring items have no copy elsewhere: losing them locks the user out.
        const RiskReason reason = name == "rm" && recursive ? RiskReason::recursiveDelete
                                  : name == "shred" || name == "srm" || (name == "rm" && force)
                                      ? RiskReason::forcedDelete
                                      : RiskReason::fileDeletion;
        // The level is fixed here and only the reason varies: "rm -rf" gives recursiveDelete,
        // "shred" gives forcedDelete and a plain "rm" gives fileDeletion.
        into.add(reason, RiskLevel::destructive,
                 "Deletes stored keys or keyring items; without a copy they cannot be recovered.");
    } else if (name == "rm" && recursive) {
        into.add(RiskReason::recursiveDelete, RiskLevel::destructive,
                 force ? "Recursively deletes files and directories without asking; this cannot be undone."
                       : "Recursively deletes files and directories; this cannot be undone.");
    } else if (name == "shred" || name == "srm" || (name == "rm" && force)) {
        into.add(RiskReason::forcedDelete, RiskLevel::caution,
                 "Deletes files without confirmation; they do not go to the Trash.");
    } else {
        into.add(RiskReason::fileDeletion, RiskLevel::caution,
                 "Deletes files or directories; they do not go to the Trash.");
    }
}

// Removing an account deletes its home folder too when asked to.
void analyzeAccountRemoval(const std::string& name, const Words& args, Collector& into) {
    // For userdel the short form may sit in a cluster, as in "-rf"; for the other name only the
    // two long options count. Without any of them nothing is added, since the home folder stays.
    const bool removesHome = anyArg(args, [&](const std::string& arg) {
        if (name == "userdel") {
            return arg == "--remove" || isShortOptionWith(arg, "r");
        }
        return arg == "--remove-home" || arg == "--remove-all-files";
    });
    if (removesHome) {
        into.add(RiskReason::recursiveDelete, RiskLevel::destructive,
                 name + " deletes the account together with its home folder; this cannot be undone.");
    }
}

// The paths find starts from: the operands before its expression, "." when there are none. The
// one reported is the first home, root or system path among them, else the first.
std::string findStartPath(const Words& args) {
    std::size_t index = 0;
    // Skips the options that find accepts before its paths. "-D" has its value in the next word
    // and moves by two, while "-O3" carries it along. If the value is missing, index passes the
    // end and the loop below does not start.
    while (index < args.size() && (args[index] == "-H" || args[index] == "-L" || args[index] == "-P" ||
                                   args[index] == "-D" || startsWith(args[index], "-O"))) {
        index += args[index] == "-D" ? 2 : 1;
    }
    std::string start;
    for (; index < args.size(); ++index) {
        const std::string& arg = args[index];
        // The expression begins at the first of these, so later words are values of tests or
        // actions and not starting points.
        if (isOption(arg) || arg == "(" || arg == "!" || arg == ",") {
            break;
        }
        // For "find . ~/x -name a" this returns "~/x" although "." comes first, because the caller
        // rates the command by the most serious path. "find a b" returns "a".
        if (isHomeRootOrSystemPath(arg)) {
            return arg;
        }
        if (start.empty()) {
            start = arg;
        }
    }
    return start.empty() ? std::string(".") : start;
}

// Goes on searching behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty: it would be found at every position and
// the loop would not end.
std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Rates -delete once and then each -exec, -execdir, -ok or -okdir command in turn, so one find can
// add several reasons.
void analyzeFind(const Words& args, const CommandContext& context, LineState& state, int depth,
                 Collector& into) {
    if (std::find(args.begin(), args.end(), "-delete") != args.end()) {
        into.add(RiskReason::recursiveDelete, RiskLevel::destructive,
                 "find -delete removes every matching file in the whole tree.");
    }
    static constexpr std::array<std::string_view, 4> execOptions = {"-exec", "-execdir", "-ok", "-okdir"};
    static constexpr std::array<std::string_view, 4> deleters = {"rm", "shred", "srm", "unlink"};
    static constexpr std::array<std::string_view, 5> permissionCommands = {"chmod", "chown", "chgrp",
                                                                           "chflags", "chattr"};
    std::size_t index = 0;
    while (index < args.size()) {
        if (!isOneOf(std::string_view(args[index]), execOptions)) {
            ++index;
            continue;
        }
        // "{}" stands for each file found, which lies at or below where find started: rated as
        // that path, the command reads as what it does to the tree.
        const std::string startPath = findStartPath(args);
        Words command;
        ++index;
        // The command runs to ";" or "+", or to the end of the arguments if neither follows.
        while (index < args.size() && args[index] != ";" && args[index] != "+") {
            // "find /etc -exec chmod 600 {} ;" becomes the words "chmod", "600" and "/etc". A "{}"
            // inside a longer word is replaced as well.
            command.push_back(replacedAll(args[index], "{}", startPath));
            ++index;
        }
        // Without a terminator this leaves index one past the size, which the loop condition copes
        // with.
        ++index; // past the terminator
        // An action directly followed by its terminator has no words, and front() needs at least
        // one.
        if (command.empty()) {
            continue;
        }
        const std::string& program = command.front();
        const auto slash = program.rfind('/');
        // Reduces "/bin/rm" to "rm" so that a program given by its path is recognised.
        const std::string_view base = slash == std::string::npos
                                          ? std::string_view(program)
                                          : std::string_view(program).substr(slash + 1);
        // The command needs no -r of its own to be reported as recursive, because find itself
        // supplies the files of the whole tree.
        if (isOneOf(base, deleters)) {
            into.add(RiskReason::recursiveDelete, RiskLevel::destructive,
                     "find runs a delete command on every matching file in the whole tree.");
        }
        if (isOneOf(base, permissionCommands)) {
            // Passes true for the same reason: a chmod without -R still reaches the tree. The
            // program name is left out, since the rule expects arguments alone.
            analyzePermissions(Words(command.begin() + 1, command.end()), true, into);
        }
        // Also reached after the two special cases, so whatever else the command does is collected
        // as well. The raised depth records the nesting.
        analyzeCommand(command, context, state, depth + 1, into);
    }
}

// Looks at "of=" operands alone, so a dd that writes to standard output adds nothing.
// "of=/dev/sda" is a raw disk write, "of=/etc/hosts" a system overwrite, "of=disk.img" a caution
// and "of=/dev/null" nothing. The device test is needed separately because isSystemPath gives
// false for all of "/dev".
void analyzeDd(const Words& args, Collector& into) {
    for (const auto& arg : args) {
        if (!startsWith(arg, "of=")) {
            continue;
        }
        const std::string target = arg.substr(3);
        if (isDiskDevice(target)) {
            into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                     "dd writes raw data to the disk device " + target + ", destroying its contents.");
        } else if (isSystemPath(target)) {
            into.add(RiskReason::systemPathOverwrite, RiskLevel::destructive,
                     "dd overwrites the system file " + target + ".");
        } else if (!isHarmlessDevice(target)) {
            into.add(RiskReason::fileOverwrite, RiskLevel::caution, "dd overwrites " + target + ".");
        }
    }
}

void analyzeDiskutil(const Words& args, Collector& into) {
    Words words;
    for (const auto& arg : args) {
        if (!isOption(arg)) {
            // Options are left out, so that the verb is words[0] wherever they stand. Lower case
            // makes "eraseDisk" match the list below.
            words.push_back(text::lowercased(arg));
        }
    }
    if (words.empty()) {
        return;
    }
    // Prefixes, so "erase" covers both "erasedisk" and "erasevolume".
    static constexpr std::array<std::string_view, 7> erasing = {
        "erase", "partition", "reformat", "zerodisk", "randomdisk", "secureerase", "resetfusion"};
    static constexpr std::array<std::string_view, 6> groups = {"apfs",        "ap",        "cs",
                                                               "corestorage", "appleraid", "ar"};
    // A group name is harmless by itself and needs its second word: "apfs deleteContainer" counts,
    // "apfs list" does not. The size check guards words[1] when the group stands alone.
    const bool erases = startsWithOneOf(std::string_view(words[0]), erasing) ||
                        (isOneOf(std::string_view(words[0]), groups) && words.size() > 1 &&
                         (startsWith(words[1], "delete") || startsWith(words[1], "erase")));
    if (erases) {
        // Shows the original arguments, with their options and upper-case letters, not the
        // lower-cased words.
        into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                 "diskutil " + text::joined(args, " ") + " erases or repartitions a disk.");
    }
}

// Finds the subcommand behind git's global options, then looks for the options or operands that
// make it lose work. What it adds is destructive throughout; a subcommand in a form not matched
// below adds nothing.
void analyzeGit(const Words& args, Collector& into) {
    // These take their value from the next word: in "git -C dir push" the step of two skips "dir"
    // and lands on "push". The form "--git-dir=x" is not equal to its entry and rightly moves by
    // one.
    static constexpr std::array<std::string_view, 6> valueOptions = {
        "-C", "-c", "--git-dir", "--work-tree", "--namespace", "--exec-path"};
    std::size_t index = 0;
    while (index < args.size() && isOption(args[index])) {
        index += isOneOf(std::string_view(args[index]), valueOptions) ? 2 : 1;
    }
    // Covers a bare "git", options without a subcommand, and a value option at the very end, where
    // the step of two passes the size.
    if (index >= args.size()) {
        return;
    }
    const std::string& subcommand = args[index];
    const Words rest(args.begin() + static_cast<std::ptrdiff_t>(index) + 1, args.end());
    // The separator "--" counts as an option and is missing here, so a rule that needs it has to
    // search rest.
    Words positional;
    for (const auto& arg : rest) {
        if (!isOption(arg)) {
            positional.push_back(arg);
        }
    }
    // Finds the letter inside clusters too, so "git clean -fd" has 'f'.
    auto shortOption = [&](char letter) {
        return anyArg(rest, [letter](const std::string& arg) {
            return isShortOptionWith(arg, std::string_view(&letter, 1));
        });
    };
    // Matches the whole option, with or without "=value". "--force" therefore does not match
    // "--force-with-lease", and the push rule has to ask for each by name.
    auto longOption = [&](std::string_view option) {
        return anyArg(rest, [option](const std::string& arg) {
            return arg == option ||
                   (startsWith(arg, option) && arg.size() > option.size() && arg[option.size()] == '=');
        });
    };
    auto add = [&](std::string explanation) {
        into.add(RiskReason::destructiveGit, RiskLevel::destructive, std::move(explanation));
    };
    const std::string firstPositional = positional.empty() ? std::string() : positional.front();
    const bool force = shortOption('f') || longOption("--force");

    if (subcommand == "push") {
        if (longOption("--force") || longOption("--force-with-lease") || longOption("--force-if-includes") ||
            shortOption('f')) {
            add("git push --force rewrites the remote branch; commits pushed by others can be lost.");
        } else if (longOption("--mirror") || longOption("--delete") || longOption("--prune") ||
                   shortOption('d') || anyArg(positional, [](const std::string& arg) {
                       // In a refspec, "+main" forces the update of that one ref, and ":old" has
                       // an empty source, which deletes "old" on the remote.
                       return startsWith(arg, "+") || startsWith(arg, ":");
                   })) {
            add("This git push deletes or overwrites refs on the remote.");
        }
    } else if (subcommand == "reset") {
        if (longOption("--hard")) {
            add("git reset --hard discards all uncommitted changes.");
        }
    } else if (subcommand == "clean") {
        // With a dry run git clean only lists files, even when -f is given, so "-nfd" adds
        // nothing.
        if (force && !shortOption('n') && !longOption("--dry-run")) {
            add("git clean -f permanently deletes untracked files.");
        }
    } else if (subcommand == "branch") {
        // "-D" is git's short form of --delete with --force, so the two given separately have to
        // count the same. A plain "-d" refuses to delete an unmerged branch.
        if (shortOption('D') || ((shortOption('d') || longOption("--delete")) && force)) {
            add("git branch -D deletes a branch even if it is not merged.");
        }
    } else if (subcommand == "checkout") {
        // "--" is followed by paths and "." is one, and checking out paths overwrites the files.
        // "git checkout main" matches none of these and is not reported.
        if (force || std::find(rest.begin(), rest.end(), "--") != rest.end() ||
            std::find(positional.begin(), positional.end(), ".") != positional.end()) {
            add("This git checkout discards uncommitted changes.");
        }
    } else if (subcommand == "restore") {
        // --staged alone restores just the index. Without it, or with --worktree beside it, the
        // files themselves are overwritten.
        if (!longOption("--staged") || longOption("--worktree")) {
            add("git restore discards uncommitted changes in the working tree.");
        }
    } else if (subcommand == "stash") {
        if (firstPositional == "drop" || firstPositional == "clear") {
            add("git stash " + firstPositional + " permanently deletes stashed changes.");
        }
    } else if (subcommand == "filter-branch" || subcommand == "filter-repo") {
        add("git " + subcommand + " rewrites the history of the repository.");
    } else if (subcommand == "reflog") {
        if (firstPositional == "expire" || firstPositional == "delete") {
            add("git reflog " + firstPositional + " removes the safety net used to recover lost commits.");
        }
    } else if (subcommand == "gc") {
        // The prefix also takes in forms with a value, such as "--prune=now".
        if (anyArg(rest, [](const std::string& arg) { return startsWith(arg, "--prune"); })) {
            add("git gc --prune permanently removes unreachable objects.");
        }
    } else if (subcommand == "update-ref") {
        if (shortOption('d')) {
            add("git update-ref -d deletes a ref.");
        }
    } else if (subcommand == "worktree") {
        // Without force, git refuses to remove a worktree that has changes, so a plain remove is
        // not reported.
        if (firstPositional == "remove" && force) {
            add("Force-removes a worktree with uncommitted changes.");
        }
    }
}

} // namespace

// Rates changes that reach a whole tree and adds nothing for others. treeWide is set when the
// caller already walks the tree, as find does; otherwise -R, also in a cluster, or --recursive
// decides.
void analyzePermissions(const Words& args, bool treeWide, Collector& into) {
    const bool recursive = treeWide || anyArg(args, [](const std::string& arg) {
                               return arg == "--recursive" || isShortOptionWith(arg, "R");
                           });
    if (!recursive) {
        return;
    }
    // Every operand is tested, the mode or owner included; "755" is no absolute path and simply
    // fails. "-R 755 ~" is destructive, "-R 755 ./build" is caution.
    if (anyArg(args, [](const std::string& arg) {
            return !isOption(arg) && (isRootLike(arg) || isSystemPath(arg));
        })) {
        into.add(RiskReason::recursivePermissionChange, RiskLevel::destructive,
                 "Recursively changes ownership or permissions of a system or home directory.");
    } else {
        into.add(RiskReason::recursivePermissionChange, RiskLevel::caution,
                 "Recursively changes ownership or permissions of a whole directory tree.");
    }
}

namespace {

// Returns true when an option makes curl read a local file and send it. Data written out on the
// command line does not count: "-d x=1" gives false and "-d @x" gives true.
bool curlUploads(const Words& args) {
    static constexpr std::array<std::string_view, 5> dataOptions = {"-d", "--data", "--data-binary",
                                                                    "--data-ascii", "--json"};
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& a = args[index];
        // Empty behind the last argument, which makes the tests on the value fail without a bounds
        // check in each of them.
        const std::string next = index + 1 < args.size() ? args[index + 1] : std::string();
        if (a == "--upload-file" || startsWith(a, "--upload-file=")) {
            return true;
        }
        // Also finds "T" in a cluster, as in "-sT".
        if (isShortOptionWith(a, "T")) {
            return true;
        }
        if (isOneOf(std::string_view(a), dataOptions) && startsWith(next, "@")) {
            return true;
        }
        // This option allows a name before the file, as in "name@file", so the "@" may stand
        // anywhere in the value.
        if (a == "--data-urlencode" && containsText(next, "@")) {
            return true;
        }
        // In a form field "=@" attaches a file and "=<" uses the content of a file as the field's
        // text.
        if ((a == "-F" || a == "--form") && (containsText(next, "=@") || containsText(next, "=<"))) {
            return true;
        }
        // The same rules for a value joined by "=". Splitting at the first "=" matters, since the
        // value may hold another: "--form=doc=@x" gives the key "--form" and the value "doc=@x".
        if (startsWith(a, "--") && containsText(a, "=")) {
            const std::string_view key = std::string_view(a).substr(0, a.find('='));
            const std::string_view value = std::string_view(a).substr(a.find('=') + 1);
            if ((isOneOf(key, dataOptions) && startsWith(value, "@")) ||
                (key == "--data-urlencode" && containsText(value, "@")) ||
                (key == "--form" && (containsText(value, "=@") || containsText(value, "=<")))) {
                return true;
            }
        }
        if (startsWith(a, "-d@")) {
            return true;
        }
        // Covers values glued to the short option, such as "-Fdoc=@x".
        if (startsWith(a, "-F") && (containsText(a, "=@") || containsText(a, "=<"))) {
            return true;
        }
    }
    return false;
}

// Returns whether the name belongs to the network-transfer rules.
bool analyzeTransfer(const std::string& name, const Words& args, Collector& into) {
    // A known name returns true even when nothing was added, as for a curl that just downloads.
    // That tells applyCommandRule to try no further rule.
    auto add = [&](std::string explanation) {
        into.add(RiskReason::networkTransfer, RiskLevel::caution, std::move(explanation));
    };
    if (name == "curl") {
        if (curlUploads(args)) {
            add("curl uploads a local file to a remote server.");
        }
    } else if (name == "wget") {
        if (anyArg(args, [](const std::string& arg) {
                return startsWith(arg, "--post-file") || startsWith(arg, "--body-file");
            })) {
            add("wget uploads a local file to a remote server.");
        }
    } else if (name == "scp" || name == "sftp" || name == "ftp" || name == "tftp") {
        add(name + " transfers files to or from another machine.");
    } else if (name == "rsync") {
        // A copy between two local folders has no remote argument and is not reported.
        if (anyArg(args, [](const std::string& arg) { return isRemoteSpec(arg); })) {
            add("rsync transfers files to or from another machine.");
        }
    } else if (name == "nc" || name == "ncat" || name == "netcat" || name == "socat" || name == "telnet") {
        add(name + " opens a raw network connection that can send or receive data.");
    } else if (name == "rclone") {
        static constexpr std::array<std::string_view, 5> verbs = {"copy", "sync", "move", "copyto", "moveto"};
        const auto verb = firstNonOption(args);
        if (verb != args.end() && isOneOf(std::string_view(*verb), verbs)) {
            add("rclone transfers files to or from remote storage.");
        }
    } else if (name == "aws") {
        // The size is checked first because both words are read by position. "aws s3 ls" does not
        // match, as it moves no files.
        if (args.size() >= 2 && args[0] == "s3" &&
            (args[1] == "cp" || args[1] == "sync" || args[1] == "mv")) {
            add("aws s3 transfers files to or from remote storage.");
        }
    } else {
        return false;
    }
    return true;
}

// The verbs that stop, suspend or restart the machine, and those that switch the whole system to
// another state (isolate, rescue, emergency), which ends the sessions on it just as well.
bool systemctlChangesMachineState(const Words& args) {
    // Each is both a verb and the target behind it.
    static constexpr std::array<std::string_view, 11> machineStates = {
        "poweroff",    "reboot",    "halt",         "kexec",
        "suspend",     "hibernate", "hybrid-sleep", "suspend-then-hibernate",
        "soft-reboot", "rescue",    "emergency"};
    // Searches all words instead of the first non-option, so the verb is also found behind an
    // option with a separate value, as in "systemctl -H host reboot".
    if (anyArg(args, [](const std::string& arg) {
            return arg == "isolate" || isOneOf(std::string_view(arg), machineStates);
        })) {
        return true;
    }
    // Starting one of the targets behind those verbs does the same.
    static constexpr std::array<std::string_view, 5> startingVerbs = {
        "start", "restart", "try-restart", "reload-or-restart", "try-reload-or-restart"};
    const auto verb = firstNonOption(args);
    // Leaves out verbs that do not start anything, so "status reboot.target" returns false.
    if (verb == args.end() || !isOneOf(std::string_view(*verb), startingVerbs)) {
        return false;
    }
    return std::any_of(verb + 1, args.end(), [](const std::string& arg) {
        if (!endsWith(arg, ".target")) {
            return false;
        }
        // ".target" has seven characters, so "reboot.target" leaves "reboot", which is in the
        // list. "ctrl-alt-del" is compared apart because it is a target without being one of the
        // verbs.
        const std::string_view target = std::string_view(arg).substr(0, arg.size() - 7);
        return target == "ctrl-alt-del" || isOneOf(target, machineStates);
    });
}

// rtcwake suspends or powers off until its alarm, unless its mode only sets, shows or clears the
// alarm, or it is a dry run. Its default mode is standby.
bool rtcwakeSleeps(const Words& args) {
    std::string mode = "standby";
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        const std::string next = index + 1 < args.size() ? args[index + 1] : std::string();
        // Decides at once, whatever mode was given before or comes later.
        if (arg == "-n" || arg == "--dry-run") {
            return false;
        }
        // The separate form has to be tested before the glued one below, which would also match a
        // bare "-m" and read an empty mode from it. If the mode is given more than once, the last
        // one wins.
        if (arg == "-m" || arg == "--mode") {
            mode = next;
        } else if (startsWith(arg, "--mode=")) {
            mode = arg.substr(7);
        } else if (startsWith(arg, "-m")) {
            mode = arg.substr(2);
        }
    }
    // Anything but these three counts as sleeping, so an unknown or missing mode is reported as
    // well.
    return mode != "no" && mode != "show" && mode != "disable";
}

// Returns whether the name belongs to the power rules.
bool analyzePower(const std::string& name, const Words& args, Collector& into) {
    // Like analyzeTransfer, this claims a known name even if it adds nothing: "systemctl status"
    // returns true without a reason.
    auto add = [&](std::string explanation) {
        into.add(RiskReason::powerControl, RiskLevel::destructive, std::move(explanation));
    };
    const std::string first = args.empty() ? std::string() : args.front();
    if (name == "shutdown" || name == "reboot" || name == "halt" || name == "poweroff") {
        add(name + " stops or restarts the machine and ends every session on it.");
    } else if (name == "systemctl") {
        if (systemctlChangesMachineState(args)) {
            add("Stops, suspends or restarts the machine.");
        }
    } else if (name == "rtcwake") {
        if (rtcwakeSleeps(args)) {
            add("Stops, suspends or restarts the machine.");
        }
    } else if (name == "launchctl") {
        if (first == "reboot") {
            add("Restarts the machine or the user session.");
        }
    } else if (name == "init" || name == "telinit") {
        // Runlevel 0 halts the machine and 6 reboots it; other arguments add nothing.
        if (first == "0" || first == "6") {
            add("Stops or restarts the machine.");
        }
    } else {
        return false;
    }
    return true;
}

// Looks for the process id -1, which is spelled like signal number 1. Position tells them apart:
// "kill -1 123" sends signal 1 to one process, while "kill -9 -1" and "kill -- -1" reach every
// process the user may signal.
void analyzeKill(const Words& args, Collector& into) {
    bool signalsEveryone = false;
    // Stops at the first hit, because each round assigns the flag anew and a later word would
    // clear it.
    for (std::size_t index = 0; index < args.size() && !signalsEveryone; ++index) {
        if (args[index] == "--") {
            // Behind "--" there are only process ids, so here "-1" counts even as the first word.
            signalsEveryone = std::find(args.begin() + static_cast<std::ptrdiff_t>(index) + 1, args.end(),
                                        "-1") != args.end();
            break;
        }
        // A first "-1" is a signal number.
        signalsEveryone = args[index] == "-1" && index > 0;
    }
    if (signalsEveryone) {
        into.add(RiskReason::massKill, RiskLevel::destructive,
                 "kill with pid -1 signals every process you are allowed to signal.");
    }
}

// tee can write to several files, and each one is rated. A disk device is destructive with or
// without -a; a system file is caution when appended to and destructive when replaced. Other files
// add nothing.
void analyzeTee(const Words& args, Collector& into) {
    const bool appends =
        anyArg(args, [](const std::string& arg) { return arg == "-a" || arg == "--append"; });
    for (const auto& arg : args) {
        if (isOption(arg)) {
            continue;
        }
        if (isDiskDevice(arg)) {
            into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                     "tee writes directly to the disk device " + arg + ".");
        } else if (isSystemPath(arg)) {
            if (appends) {
                into.add(RiskReason::systemPathOverwrite, RiskLevel::caution,
                         "Appends to the system file " + arg + ".");
            } else {
                into.add(RiskReason::systemPathOverwrite, RiskLevel::destructive,
                         "Overwrites the system file " + arg + ".");
            }
        }
    }
}

} // namespace

// The dd and redirect rules use this to leave out targets that are no ordinary files. The spelling
// is resolved first, so "/dev/./null" counts. "-" is the usual sign for standard output; being
// relative, it passes through normalizedPath unchanged.
bool isHarmlessDevice(std::string_view path) {
    const std::string lower = normalizedPath(text::lowercased(path));
    return lower == "/dev/null" || lower == "/dev/zero" || lower == "/dev/stdout" || lower == "/dev/stderr" ||
           startsWith(lower, "/dev/tty") || startsWith(lower, "/dev/fd/") || lower == "-";
}

// Compares the spelling as written: case matters, and neither "~" nor "$HOME" is expanded.
// "~/docs" is not in the list. "/Users" and "/home" are needed here because isSystemPath gives
// false for them.
bool isRootLike(std::string_view path) {
    static constexpr std::array<std::string_view, 11> roots = {
        "/", "/*", "~", "~/", "~/*", "$HOME", "${HOME}", "$HOME/", "/Users", "/home", "/Volumes"};
    return isOneOf(path, roots);
}

bool isHomeRootOrSystemPath(std::string_view path) {
    if (isRootLike(path) || CommandRiskAnalyzer::isSystemPath(path)) {
        return true;
    }
    static constexpr std::array<std::string_view, 4> homes = {"~/", "$HOME/", "${HOME}/", "/home/"};
    // "~" and "$HOME" can only be matched as written. "/home/" is also looked for in the resolved
    // path, which finds "/tmp/../home/x".
    return startsWithOneOf(path, homes) || startsWith(normalizedPath(path), "/home/");
}

// Follows the way rsync tells a host from a file name: "host:dir" and "host::module" are remote. A
// slash before the first colon makes it a local path, as in "./a:b", and a single colon at the
// very start leaves no host name.
bool isRemoteSpec(std::string_view argument) {
    if (isOption(argument)) {
        return false;
    }
    if (startsWith(argument, "rsync://") || containsText(argument, "::")) {
        return true;
    }
    const auto colon = argument.find(':');
    return colon != std::string_view::npos && colon > 0 &&
           argument.substr(0, colon).find('/') == std::string_view::npos;
}

// Whether a command by its nature shows secrets or the shell history, judged by name and arguments
// and not by any file it mentions. Names without a rule give false.
bool isSensitiveCommand(const std::string& name, const Words& args) {
    if (name == "history") {
        return true;
    }
    if (name == "fc") {
        // Accepts "l" in a cluster, as in "-ln". Without it fc edits or reruns commands instead of
        // listing them.
        return anyArg(args, [](const std::string& arg) { return isOption(arg) && containsText(arg, "l"); });
    }
    if (name == "security") {
        static constexpr std::array<std::string_view, 4> verbs = {
            "find-generic-password", "find-internet-password", "dump-keychain", "export"};
        return anyArg(args, [](const std::string& arg) { return isOneOf(std::string_view(arg), verbs); });
    }
    if (name == "gpg" || name == "gpg2") {
        // The prefix takes in both "--export-secret-keys" and "--export-secret-subkeys".
        return anyArg(args, [](const std::string& arg) { return startsWith(arg, "--export-secret"); });
    }
    if (name == "secret-tool") {
        return anyArg(args, [](const std::string& arg) { return arg == "lookup" || arg == "search"; });
    }
    if (name == "getent") {
        return anyArg(args, [](const std::string& arg) { return arg == "shadow" || arg == "gshadow"; });
    }
    if (name == "pass") {
        // Every pass command but listing and searching names shows, copies or edits a password.
        static constexpr std::array<std::string_view, 8> harmless = {"ls",   "list", "find",    "search",
                                                                     "init", "help", "version", "git"};
        const auto verb = firstNonOption(args);
        // A bare "pass" lists names and gives false. In "pass mail/work" the first word is the
        // entry to show; it is not in the list and gives true.
        return verb != args.end() && !isOneOf(std::string_view(*verb), harmless);
    }
    return false;
}

// Given arguments, env usually runs a command and set changes shell options, so these two count
// only when bare. printenv counts with arguments too, since it then prints the named variables.
bool isEnvironmentDump(const std::string& name, const Words& args) {
    if (name == "printenv") {
        return true;
    }
    if (name == "env" || name == "set") {
        return args.empty();
    }
    if (name == "export") {
        return args.empty() || (args.size() == 1 && args[0] == "-p");
    }
    return false;
}

// Copies the arguments without options that name a login key, keeping the order; for other
// programs they come back unchanged. "ssh -i ~/.ssh/id_rsa host" leaves "host", so a later search
// for key paths does not report a key that merely serves to log in.
Words withoutIdentityOptions(const std::string& name, const Words& args) {
    if (name != "ssh" && name != "scp" && name != "sftp" && name != "rsync" && name != "ssh-copy-id") {
        return args;
    }
    Words kept;
    for (std::size_t index = 0; index < args.size(); ++index) {
        const std::string& arg = args[index];
        const std::string lower = text::lowercased(arg);
        if (arg == "-i") {
            ++index;
        } else if (arg == "-o" && index + 1 < args.size() &&
                   startsWith(text::lowercased(args[index + 1]), "identityfile")) {
            // Skips the value together with its "-o". Another setting, such as "-o Port=22", fails
            // the test and both of its words are kept.
            ++index;
        } else if (startsWith(arg, "-i") && !startsWith(arg, "--") && arg.size() >= 3 &&
                   containsText(arg, "/")) {
            // A glued value is recognised by its slash: "-i~/.ssh/key" is dropped, while a cluster
            // such as "-iv" is kept.
            continue;
        } else if (startsWith(lower, "-oidentityfile") || startsWith(arg, "ssh ")) {
            // A word that starts with "ssh " holds a complete remote shell command, as rsync takes
            // with -e. It is dropped whole, along with any key path inside it.
            continue;
        } else {
            kept.push_back(arg);
        }
    }
    return kept;
}

// Rates each output redirect of the command and returns whether one of them leads to a network
// socket. That result is separate from the reasons added, so a caller can combine it with what
// else it knows about the line.
bool analyzeRedirects(const ShellCommand& command, Collector& into) {
    bool writesToSocket = false;
    for (const auto& redirect : command.redirects) {
        const std::string& op = redirect.op;
        const std::string& target = redirect.target.text;
        // Passes over input redirects, and those without a target, which leave nothing to rate.
        if (!(startsWith(op, ">") || startsWith(op, "&>")) || target.empty()) {
            continue;
        }
        // ">&2" copies a descriptor and ">&-" closes one, so no file is opened. ">&" followed by a
        // name does write to a file and goes on to the tests below.
        if (op == ">&" && (target == "-" || text::isAllNumeric(target))) {
            continue;
        }
        // True for ">>" and "&>>". Other operators, ">|" among them, replace the content.
        const bool appending = endsWith(op, ">>");
        if (isDiskDevice(target)) {
            into.add(RiskReason::rawDiskWrite, RiskLevel::destructive,
                     "Writes directly to the disk device " + target + ", destroying its contents.");
        } else if (startsWith(normalizedPath(target), "/dev/tcp/") ||
                   startsWith(normalizedPath(target), "/dev/udp/")) {
            // No such files exist: the shell itself opens a connection for "/dev/tcp/host/port".
            // The flag stays set for the remaining redirects.
            writesToSocket = true;
            into.add(RiskReason::networkTransfer, RiskLevel::caution,
                     "Sends output to a network socket (" + target + ").");
        } else if (isHarmlessDevice(target)) {
            continue;
        } else if (isSystemPath(target)) {
            if (appending) {
                into.add(RiskReason::systemPathOverwrite, RiskLevel::caution,
                         "Appends to the system file " + target + ".");
            } else {
                into.add(RiskReason::systemPathOverwrite, RiskLevel::destructive,
                         "Overwrites the system file " + target + ".");
            }
        } else if (!appending) {
            // Appending to an ordinary file keeps what is there, so it adds nothing.
            into.add(RiskReason::fileOverwrite, RiskLevel::caution,
                     "Truncates and overwrites " + target + ".");
        }
    }
    return writesToSocket;
}

// Tries the rules in order, and the first that knows the name ends the chain. Rules called inside
// a condition both test the name and add their findings, so moving one can change which rule gets
// a name. A name that no rule knows adds nothing.
void applyCommandRule(const std::string& name, const Words& args, const CommandContext& context,
                      LineState& state, int depth, Collector& into) {
    if (name == "rm" || name == "unlink" || name == "rmdir" || name == "srm" || name == "shred") {
        analyzeRemove(name, args, into);
        // shred overwrites as well as deletes, so the disk and file damage rules apply too. They
        // are called here because this branch keeps the chain from reaching analyzeFileDamage
        // below.
        if (name == "shred") {
            analyzeDiskTargets(name, args, into);
            analyzeFileDamage(name, args, into);
        }
    } else if (name == "awk" || name == "gawk" || name == "mawk" || name == "nawk") {
        analyzeAwk(name, args, context, state, depth, into);
    } else if (analyzeFileDamage(name, args, into)) {
        return;
    } else if (name == "userdel" || name == "deluser") {
        analyzeAccountRemoval(name, args, into);
    } else if (name == "find") {
        analyzeFind(args, context, state, depth, into);
    } else if (name == "dd") {
        analyzeDd(args, into);
    } else if (analyzeStorage(name, args, into)) {
        return;
    } else if (name == "diskutil") {
        analyzeDiskutil(args, into);
    } else if (name == "git") {
        analyzeGit(args, into);
    } else if (name == "chmod" || name == "chown" || name == "chgrp" || name == "chflags" ||
               name == "chattr") {
        // Passes false because nothing has walked the tree yet: the command's own -R or
        // --recursive has to decide.
        analyzePermissions(args, false, into);
    } else if (analyzeTransfer(name, args, into) || analyzePower(name, args, into)) {
        // The power rule is tried only if the transfer rule did not claim the name.
        return;
    } else if (name == "kill") {
        analyzeKill(args, into);
    } else if (name == "killall" || name == "pkill") {
        into.add(RiskReason::massKill, RiskLevel::caution,
                 name + " terminates every process matching a name or pattern.");
    } else if (name == "killall5") {
        into.add(RiskReason::massKill, RiskLevel::destructive,
                 "killall5 signals every process on the machine and ends every session on it.");
    } else if (name == "tee") {
        analyzeTee(args, into);
    } else if (name == "mv" || name == "cp") {
        if (name == "cp") {
            analyzeDiskTargets(name, args, into);
        }
        // The last operand is taken as the destination, which needs at least one source before it.
        // "cp a /etc/hosts" is reported, but "cp /etc/hosts ." is not, as it just reads from
        // there.
        if (args.size() >= 2 && !isOption(args.back()) && isSystemPath(args.back())) {
            into.add(RiskReason::systemPathOverwrite, RiskLevel::caution,
                     name + " writes into the system location " + args.back() + ".");
        }
        if (name == "mv") {
            analyzeMoveAway(args, into);
        }
    }
}

} // namespace risk
} // namespace ravlen
