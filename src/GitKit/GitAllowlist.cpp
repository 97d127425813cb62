// The read-only allowlist of the git runner: which subcommands and options may reach git.

#include "GitKit/GitRunner.h"

#include <algorithm>

namespace ravlen {
namespace {

using Arguments = std::vector<std::string>;

template <class Container> bool contains(const Container& items, std::string_view item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

auto refuse(std::string what) {
    return fail(GitError::commandNotAllowed(std::move(what)));
}

// An empty range gives an empty string; {"add", "x"} gives "add x", with no space at either end.
std::string joined(Arguments::const_iterator begin, Arguments::const_iterator end) {
    std::string text;
    for (auto it = begin; it != end; ++it) {
        if (it != begin)
            text += ' ';
        text += *it;
    }
    return text;
}

// Options that write files, run external programs, read outside the repository or look into
// submodules under their own configuration. git accepts
// any unambiguous abbreviation of a long option, so a prefix of three or more characters counts
// as the option itself.
Status<GitError> screenOptions(const Arguments& arguments) {
    static constexpr std::array<std::string_view, 7> forbidden{
        "--output",         "--ext-diff",  "--textconv",         "--no-index",
        "--show-signature", "--submodule", "--ignore-submodules"};
    // Skips the subcommand, so the list must not be empty. Stops at "--", because git takes what
    // follows as operands, not options.
    for (auto it = arguments.begin() + 1; it != arguments.end() && *it != "--"; ++it) {
        const std::string& option = *it;
        if (!option.starts_with('-'))
            continue;
        // Drops an attached value, so "--output=x" is compared as "--output"; without "=" the
        // whole option is kept.
        const std::string_view name = std::string_view(option).substr(0, option.find('='));
        // "--text" is an option of its own but also a prefix of "--textconv", so it would be
        // refused below without this exemption. Short options such as "-p" are let through here.
        if (name == "--text" || name.size() < 3)
            continue;
        for (const auto bad : forbidden) {
            // Compares both ways: "--out" is refused as an abbreviation of "--output", and
            // "--output-x" because it begins with it.
            if (bad.starts_with(name) || name.starts_with(bad))
                return refuse(arguments.front() + " " + option);
        }
    }
    return Ok{};
}

// Accepts only calls that list branches, since a bare name, as in {"branch", "topic"}, would
// create one. Options must match the tables exactly, so abbreviations are refused too.
Status<GitError> checkBranch(const Arguments& arguments) {
    static constexpr std::array<std::string_view, 6> listing{"--list", "-a",        "--all",
                                                             "-r",     "--remotes", "--show-current"};
    static constexpr std::array<std::string_view, 8> further{
        "-v", "-vv", "--verbose", "--no-color", "--no-column", "--no-abbrev", "-i", "--ignore-case"};
    // The "=" is part of the prefix, so a value has to be attached: "--contains=abc" passes, while
    // "--contains" followed by "abc" is refused.
    static constexpr std::array<std::string_view, 9> valued{
        "--format=",    "--sort=",      "--contains=", "--no-contains=", "--merged=",
        "--no-merged=", "--points-at=", "--color=",    "--abbrev="};
    bool sawListing = false;
    bool sawPattern = false;
    bool afterSeparator = false;
    for (auto it = arguments.begin() + 1; it != arguments.end(); ++it) {
        const std::string& element = *it;
        if (!afterSeparator && element == "--") {
            afterSeparator = true;
        } else if (!afterSeparator && element.starts_with('-')) {
            if (contains(listing, element)) {
                sawListing = true;
            } else if (!contains(further, element) &&
                       std::none_of(valued.begin(), valued.end(),
                                    [&](std::string_view p) { return element.starts_with(p); })) {
                return refuse("branch " + element);
            }
        } else {
            // Reached by bare words and by everything after "--", even an element that starts with
            // a dash.
            sawPattern = true;
        }
    }
    if (!sawListing)
        return refuse("branch without a listing option");
    // Another listing option is not enough for a pattern: {"branch", "-a", "topic"} is refused,
    // {"branch", "--list", "topic"} passes.
    if (sawPattern && !contains(Arguments(arguments.begin() + 1, arguments.end()), "--list")) {
        return refuse("branch pattern without --list");
    }
    return Ok{};
}

Status<GitError> checkWorktree(const Arguments& arguments) {
    // Guards the access to arguments[1] below.
    if (arguments.size() == 1)
        return refuse("worktree ");
    if (arguments[1] != "list")
        return refuse("worktree " + arguments[1]);
    static constexpr std::array<std::string_view, 4> options{"--porcelain", "-v", "--verbose", "-z"};
    // Bare words are refused here as well, since they are not in the table either.
    for (auto it = arguments.begin() + 2; it != arguments.end(); ++it) {
        if (!contains(options, *it))
            return refuse("worktree list " + *it);
    }
    return Ok{};
}

Status<GitError> checkRemote(const Arguments& arguments) {
    if (arguments.size() == 1)
        return Ok{};
    if (arguments.size() == 2 && (arguments[1] == "-v" || arguments[1] == "--verbose"))
        return Ok{};
    // arguments[1] exists, because a list of one element has already returned.
    if (arguments[1] == "get-url") {
        int names = 0;
        bool optionsAllowed = true;
        for (auto it = arguments.begin() + 2; it != arguments.end(); ++it) {
            if (it->starts_with('-')) {
                optionsAllowed = optionsAllowed && (*it == "--push" || *it == "--all");
            } else {
                ++names;
            }
        }
        // Needs exactly one remote name: "get-url --push origin" passes, while "get-url" alone or
        // with two names falls through to the refusal, as do "add" and other actions.
        if (names == 1 && optionsAllowed)
            return Ok{};
    }
    return refuse("remote " + joined(arguments.begin() + 1, arguments.end()));
}

} // namespace

// The order matters: front() needs a non-empty list, and the general option screen runs before the
// checks for single subcommands. Subcommands other than branch, worktree and remote get only the
// general screen.
Status<GitError> GitRunner::validate(const Arguments& arguments) {
    if (arguments.empty())
        return refuse("no subcommand");
    for (const auto& element : arguments) {
        // A program receives its arguments as C strings, which end at the first NUL, so git would
        // see a shorter text than the one checked here.
        if (element.find('\0') != std::string::npos)
            return refuse("NUL byte in argument");
    }
    const std::string& subcommand = arguments.front();
    // Options placed before the subcommand are git's global ones, such as -c, which sets
    // configuration.
    if (subcommand.starts_with('-'))
        return refuse("global option " + subcommand);
    if (!contains(allowedSubcommands, subcommand))
        return refuse(subcommand);
    if (auto screened = screenOptions(arguments); !screened)
        return screened;
    if (subcommand == "branch")
        return checkBranch(arguments);
    if (subcommand == "worktree")
        return checkWorktree(arguments);
    if (subcommand == "remote")
        return checkRemote(arguments);
    return Ok{};
}

Result<Arguments, GitError> GitRunner::commandLine(const Arguments& arguments) {
    if (auto valid = validate(arguments); !valid)
        return fail(valid.error());
    // Fixed options go between the subcommand and the caller's arguments. {"diff", "--", "a.txt"}
    // becomes the global arguments, then diff, --no-ext-diff, --no-textconv,
    // --ignore-submodules=dirty, -- and a.txt; placed after "--", they would be read as paths.
    Arguments line(globalArguments.begin(), globalArguments.end());
    line.push_back(arguments.front());
    if (contains(std::array<std::string_view, 3>{"diff", "log", "show"}, arguments.front())) {
        line.insert(line.end(), {"--no-ext-diff", "--no-textconv"});
    }
    // git would look into a submodule's work tree with a git of its own, under the submodule's
    // configuration, which no listing here has seen; a new commit in it still shows.
    if (contains(std::array<std::string_view, 2>{"diff", "status"}, arguments.front()))
        line.push_back("--ignore-submodules=dirty");
    // A later option could override an earlier one in git, but validate has already refused
    // --ext-diff, --textconv and --ignore-submodules from the caller.
    line.insert(line.end(), arguments.begin() + 1, arguments.end());
    return line;
}

} // namespace ravlen
