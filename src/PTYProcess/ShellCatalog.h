#pragma once
// The shells installed on this machine: the user's default shell and the choices offered for it.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct ShellInfo {
    std::string path; // as listed, not resolved

    // The last path component, e.g. "zsh".
    std::string name() const;

    bool operator==(const ShellInfo& other) const { return path == other.path; }
};

namespace ShellCatalog {

using PathPredicate = std::function<bool(const std::string& path)>;

// Install locations tried after the shells file: Debian's own paths for shells that do not
// register themselves, local builds, and Homebrew on Linux.
inline constexpr std::array<std::string_view, 18> extraCandidates = {
    "/usr/bin/fish",
    "/usr/local/bin/fish",
    "/home/linuxbrew/.linuxbrew/bin/fish",
    "/usr/local/bin/bash",
    "/home/linuxbrew/.linuxbrew/bin/bash",
    "/usr/bin/zsh",
    "/usr/local/bin/zsh",
    "/home/linuxbrew/.linuxbrew/bin/zsh",
    "/usr/bin/nu",
    "/usr/local/bin/nu",
    "/usr/bin/pwsh",
    "/usr/local/bin/pwsh",
    "/opt/microsoft/powershell/7/pwsh",
    "/usr/bin/elvish",
    "/usr/local/bin/elvish",
    "/usr/bin/xonsh",
    "/usr/local/bin/xonsh",
    "/home/linuxbrew/.linuxbrew/bin/xonsh",
};

// Tried in order when the account names no usable shell; /bin/sh always exists.
inline constexpr std::array<std::string_view, 3> fallbackShells = {"/bin/zsh", "/bin/bash", "/bin/sh"};

// A regular file the user may execute.
bool isExecutableFile(const std::string& path);

// The account's shell when it names an executable file, else the first executable fallback.
std::string defaultShell(const std::string& accountShell,
                         const PathPredicate& isExecutable = isExecutableFile);
// The same for the user running this application.
std::string defaultShell();

// The absolute paths listed in the text of a shells file, in file order (comments, blank lines
// and bare names dropped; duplicates kept).
std::vector<std::string> parseShellsFile(std::string_view text);

// The default shell, then the shells file's entries, then extraCandidates: each kept when
// `isExecutable` says so and its symlink-resolved path was not seen before.
std::vector<ShellInfo> installedShells(const std::string& shellsFile = "/etc/shells",
                                       const PathPredicate& isExecutable = isExecutableFile);

} // namespace ShellCatalog
} // namespace ravlen
