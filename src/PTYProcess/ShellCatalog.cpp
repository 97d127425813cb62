/*
 * Picks the default shell and lists the installed ones. installedShells gathers candidates in
 * order of preference, the default, then the shells file, then the extras, and one pass drops
 * those that are not executable or are the same file as an earlier one.
 */
#include "PTYProcess/ShellCatalog.h"

#include "PTYProcess/UserAccount.h"
#include "Support/Files.h"
#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen {

std::string ShellInfo::name() const {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace ShellCatalog {
namespace {

std::string resolvedPath(const std::string& path) {
    char resolved[PATH_MAX];
    // If the path cannot be resolved it stands for itself, so duplicates are then found by
    // spelling only.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

} // namespace

bool isExecutableFile(const std::string& path) {
    struct stat status {};
    // The regular-file test is needed because a directory can pass X_OK too.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string defaultShell(const std::string& accountShell, const PathPredicate& isExecutable) {
    if (!accountShell.empty() && isExecutable(accountShell)) {
        return accountShell;
    }
    for (const std::string_view fallback : fallbackShells) {
        if (isExecutable(std::string(fallback))) {
            return std::string(fallback);
        }
    }
    // The last fallback is returned without having passed the predicate, so the caller gets a path
    // even when no candidate qualifies.
    return std::string(fallbackShells.back());
}

std::string defaultShell() {
    return defaultShell(UserAccount::current().shell);
}

std::vector<std::string> parseShellsFile(std::string_view text) {
    std::vector<std::string> shells;
    // "  /bin/zsh # main" becomes "/bin/zsh"; blank lines, pure comments and entries not starting
    // with a slash add nothing.
    auto takeLine = [&shells](std::string_view line) {
        line = line.substr(0, line.find('#'));
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            return;
        }
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        if (line.front() == '/') {
            shells.emplace_back(line);
        }
    };
    std::size_t lineStart = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        // decodeNext moves offset past the character, so its start is kept to end the line before
        // the break.
        const std::size_t scalarStart = offset;
        if (unicode::isLineBreak(utf8::decodeNext(text, offset))) {
            takeLine(text.substr(lineStart, scalarStart - lineStart));
            lineStart = offset;
        }
    }
    // The last line may have no break after it.
    takeLine(text.substr(lineStart));
    return shells;
}

std::vector<ShellInfo> installedShells(const std::string& shellsFile, const PathPredicate& isExecutable) {
    std::vector<std::string> candidates = {defaultShell()};
    // An unreadable file or one with invalid UTF-8 adds nothing, and the other candidates still
    // count.
    if (auto contents = files::readAll(shellsFile); contents && utf8::isValid(*contents)) {
        for (std::string& path : parseShellsFile(*contents)) {
            candidates.push_back(std::move(path));
        }
    }
    candidates.insert(candidates.end(), extraCandidates.begin(), extraCandidates.end());

    std::vector<ShellInfo> shells;
    std::set<std::string> seen;
    for (std::string& candidate : candidates) {
        // Where /bin links to /usr/bin, /bin/sh and /usr/bin/sh resolve alike and only the first
        // is kept, under its own spelling. Testing executability first keeps rejected candidates
        // out of seen.
        if (!isExecutable(candidate) || !seen.insert(resolvedPath(candidate)).second) {
            continue;
        }
        shells.push_back(ShellInfo{std::move(candidate)});
    }
    return shells;
}

} // namespace ShellCatalog
} // namespace ravlen
