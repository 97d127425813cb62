#pragma once
// Turns what a pane runs into the exact program, arguments, environment, directory and size.

#include "PTYProcess/LaunchRequest.h"
#include "PTYProcess/PTYLaunchConfiguration.h"
#include "PTYProcess/UserAccount.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::LaunchPlanner {

using Environment = std::map<std::string, std::string>;

// Inherited variables never passed on: they describe the terminal or the launch of this
// application, not the user's session. The last six are set by Linux launchers and terminals.
inline constexpr std::array<std::string_view, 18> strippedNames = {"TERM",
                                                                   "COLORTERM",
                                                                   "TERM_PROGRAM",
                                                                   "TERM_PROGRAM_VERSION",
                                                                   "TERM_SESSION_ID",
                                                                   "COLUMNS",
                                                                   "LINES",
                                                                   "OLDPWD",
                                                                   "PWD",
                                                                   "SHLVL",
                                                                   "_",
                                                                   "TERMCAP",
                                                                   "DESKTOP_STARTUP_ID",
                                                                   "XDG_ACTIVATION_TOKEN",
                                                                   "WINDOWID",
                                                                   "VTE_VERSION",
                                                                   "GIO_LAUNCHED_DESKTOP_FILE",
                                                                   "GIO_LAUNCHED_DESKTOP_FILE_PID"};

// Name prefixes (case-sensitive) of inherited variables never passed on.
inline constexpr std::array<std::string_view, 11> strippedPrefixes = {
    "XPC_", "DYLD_",  "__XPC",   "OS_ACTIVITY", "MallocStackLogging", "NSUnbufferedIO", "SWIFT_",
    "CA_",  "XCTest", "__XCODE", "LLVM_"};

inline constexpr std::string_view defaultSearchPath = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";

// What planning reads from the system, gathered once per plan so tests can give their own.
struct SystemFacts {
    std::string defaultShell;
    std::string homeDirectory;
    std::string loginName;
    std::string defaultLang; // LANG for a child whose environment names no locale

    static SystemFacts current();
    bool operator==(const SystemFacts&) const = default;
};

using DirectoryPredicate = std::function<bool(const std::string& path)>;
bool isExistingDirectory(const std::string& path);

// Never fails; a result the spawn would refuse (say, a relative shell path) is refused there.
PTYLaunchConfiguration plan(const LaunchRequest& request, const std::optional<std::string>& workingDirectory,
                            int columns, int rows, std::string_view appVersion,
                            const Environment& baseEnvironment, const Environment& extraEnvironment,
                            const DirectoryPredicate& directoryExists = isExistingDirectory,
                            const SystemFacts& facts = SystemFacts::current());

// The child's environment: the base without stripped variables, the terminal's own variables,
// HOME, USER, LOGNAME, PATH and LANG filled in when absent, then the extra variables on top.
Environment environment(const Environment& base, std::string_view shell, std::string_view appVersion,
                        const Environment& extra, const SystemFacts& facts = SystemFacts::current());

// "ll_RR.UTF-8" for a locale with a two-letter language and a two-letter region, else "en_US.UTF-8".
std::string defaultLang(const LocaleCodes& locale);

} // namespace ravlen::LaunchPlanner
