/*
 * Works out how a program is to be started without starting it. The plan first settles the
 * executable and argument vector from the kind of request, since the shell chosen there becomes
 * SHELL in the child's environment. Directory, environment and size follow. System lookups come in
 * through the facts and the directory predicate, so with both supplied the result depends on the
 * arguments alone.
 */
#include "PTYProcess/LaunchPlanner.h"

#include "PTYProcess/ShellCatalog.h"

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <sys/stat.h>

namespace ravlen::LaunchPlanner {
namespace {

// A path without a slash comes back whole; one that ends in a slash gives an empty name.
std::string lastPathComponent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Listed names must match whole, prefixes only at the start: TERM goes but TERMINFO stays, while
// XPC_FLAGS goes by its prefix.
bool isStripped(const std::string& name) {
    if (std::find(strippedNames.begin(), strippedNames.end(), name) != strippedNames.end()) {
        return true;
    }
    return std::any_of(strippedPrefixes.begin(), strippedPrefixes.end(),
                       [&name](std::string_view prefix) { return name.starts_with(prefix); });
}

// A LANG naming a locale that is not installed makes every program complain ("cannot change
// locale"); Debian often lacks en_US.UTF-8, while C.UTF-8 is always there.
std::string installedOrPortable(std::string lang) {
    // The locale object is only a probe: null means the C library could not load it, and one that
    // was made must be freed here.
    if (locale_t locale = newlocale(LC_CTYPE_MASK, lang.c_str(), nullptr); locale != nullptr) {
        freelocale(locale);
        return lang;
    }
    return "C.UTF-8";
}

// Limits the value before narrowing it, as 65536 would otherwise wrap to 0 in 16 bits. With a
// minimum of 2, -5 gives 2 and 70000 gives 65535.
std::uint16_t clampedSize(int value, int minimum) {
    if (value <= minimum) {
        return static_cast<std::uint16_t>(minimum);
    }
    return static_cast<std::uint16_t>(std::min(value, 65535));
}

} // namespace

SystemFacts SystemFacts::current() {
    const UserAccount account = UserAccount::current();
    return SystemFacts{ShellCatalog::defaultShell(account.shell), account.homeDirectory, account.loginName,
                       installedOrPortable(LaunchPlanner::defaultLang(LocaleCodes::current()))};
}

bool isExistingDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

PTYLaunchConfiguration plan(const LaunchRequest& request, const std::optional<std::string>& workingDirectory,
                            int columns, int rows, std::string_view appVersion,
                            const Environment& baseEnvironment, const Environment& extraEnvironment,
                            const DirectoryPredicate& directoryExists, const SystemFacts& facts) {
    PTYLaunchConfiguration configuration;
    // Stays the default shell for a program request; the two shell kinds replace it with the shell
    // they start.
    std::string environmentShell = facts.defaultShell;
    if (const auto* shell = std::get_if<LaunchRequest::Shell>(&request.kind)) {
        configuration.executable = shell->path.value_or(facts.defaultShell);
        const std::string name = lastPathComponent(configuration.executable);
        // A dash before element 0 tells a shell to act as a login shell: /bin/bash gets "-bash".
        configuration.arguments = {shell->login ? "-" + name : name};
        environmentShell = configuration.executable;
    } else if (const auto* command = std::get_if<LaunchRequest::CommandLine>(&request.kind)) {
        configuration.executable = command->shell.value_or(facts.defaultShell);
        // The line stays one argument after -c, so the shell itself parses its quotes and pipes.
        configuration.arguments = {lastPathComponent(configuration.executable), "-l", "-i", "-c",
                                   command->line};
        environmentShell = configuration.executable;
    } else {
        const auto& program = std::get<LaunchRequest::Program>(request.kind);
        configuration.executable = program.executable;
        configuration.arguments = {lastPathComponent(program.executable)};
        configuration.arguments.insert(configuration.arguments.end(), program.arguments.begin(),
                                       program.arguments.end());
    }

    // HOME from the base environment wins over the account's, even when empty; one in the extra
    // variables is not consulted here.
    const auto home = baseEnvironment.find("HOME");
    const std::string homeDirectory = home != baseEnvironment.end() ? home->second : facts.homeDirectory;
    // The fallback to the home directory is not itself checked for existence.
    configuration.workingDirectory =
        workingDirectory && directoryExists(*workingDirectory) ? *workingDirectory : homeDirectory;
    configuration.environment =
        environment(baseEnvironment, environmentShell, appVersion, extraEnvironment, facts);
    configuration.columns = clampedSize(columns, 2);
    configuration.rows = clampedSize(rows, 1);
    return configuration;
}

Environment environment(const Environment& base, std::string_view shell, std::string_view appVersion,
                        const Environment& extra, const SystemFacts& facts) {
    Environment result;
    for (const auto& [name, value] : base) {
        if (!isStripped(name)) {
            result.emplace(name, value);
        }
    }
    result["TERM"] = "xterm-256color";
    result["COLORTERM"] = "truecolor";
    result["TERM_PROGRAM"] = "Ravlen";
    result["TERM_PROGRAM_VERSION"] = std::string(appVersion);
    result["SHELL"] = std::string(shell);
    // Unlike the assignments above, emplace keeps a value the base already has, even an empty one.
    result.emplace("HOME", facts.homeDirectory);
    result.emplace("USER", facts.loginName);
    result.emplace("LOGNAME", facts.loginName);
    result.emplace("PATH", std::string(defaultSearchPath));
    // Any one of the three counts as a chosen locale. The extra variables are not in yet, so an
    // LC_ALL given there does not stop LANG being filled in.
    if (!result.contains("LANG") && !result.contains("LC_ALL") && !result.contains("LC_CTYPE")) {
        result["LANG"] = facts.defaultLang;
    }
    // Comes last so an extra variable can replace anything set above, even a stripped name such as
    // TERM.
    for (const auto& [name, value] : extra) {
        result[name] = value;
    }
    return result;
}

std::string defaultLang(const LocaleCodes& locale) {
    // Only lengths are checked: "en" and "GB" give en_GB.UTF-8, while a three-letter language
    // takes the fallback.
    if (locale.language.size() == 2 && locale.region.size() == 2) {
        return locale.language + "_" + locale.region + ".UTF-8";
    }
    return "en_US.UTF-8";
}

} // namespace ravlen::LaunchPlanner
