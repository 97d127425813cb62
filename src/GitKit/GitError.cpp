#include "GitKit/GitError.h"

namespace ravlen {

std::string GitError::description() const {
    switch (kind) {
    case Kind::commandNotAllowed:
        return "Git command refused (read-only allowlist): " + text;
    case Kind::notARepository:
        return "Not inside a git work tree: " + text;
    case Kind::commandFailed:
        return "git exited with status " + std::to_string(exitStatus) + ": " + text;
    case Kind::launchFailed:
        return "git could not be launched: " + text;
    case Kind::invalidArgument:
        return "Invalid argument: " + text;
    case Kind::timedOut:
        return "git timed out.";
    case Kind::cancelled:
        return "The git query was cancelled.";
    case Kind::configurationUnchecked:
        return "The configuration git would read here could not be checked, so git was not run: " + text +
               ".";
    }
    return {};
}

} // namespace ravlen
