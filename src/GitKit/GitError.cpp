/*
 * Turns the outcome of a failed git query into text for people. timedOut() stores its limit as
 * ready-made digits, and description() puts the stored text into the sentence for its kind without
 * altering it, so git's raw error output has to go through shownError() before it is stored if it
 * is to fit on one line.
 */
#include "GitKit/GitError.h"

#include "Support/Utf8.h"

#include <cmath>
#include <cstdio>

namespace ravlen {

GitError GitError::timedOut(std::optional<double> limitSeconds) {
    std::string seconds;
    if (limitSeconds) {
        char text[32];
        // Rounded to tenths, and %g drops a trailing zero: 30.0 gives "30", 2.54 gives "2.5".
        // Without a limit the text stays empty, which description() takes as unknown.
        std::snprintf(text, sizeof text, "%g", std::round(*limitSeconds * 10) / 10);
        seconds = text;
    }
    return {Kind::timedOut, std::move(seconds), 0};
}

std::string GitError::shownError(std::string_view standardError) {
    std::string shown;
    bool blank = false;
    // The loop has no step of its own; decodeNext() moves the offset.
    for (std::size_t offset = 0; offset < standardError.size();) {
        const char32_t scalar = utf8::decodeNext(standardError, offset);
        if (scalar <= 0x20 || (scalar >= 0x7F && scalar <= 0xA0) || scalar == 0x2028 || scalar == 0x2029) {
            blank = true;
            continue;
        }
        // A space is written only when a visible character follows, so blanks at either end
        // vanish: " fatal:\n\tbad " becomes "fatal: bad".
        if (blank && !shown.empty())
            shown += ' ';
        blank = false;
        const std::size_t before = shown.size();
        utf8::append(shown, scalar);
        if (shown.size() > shownErrorLength) {
            // Cutting back to the size before this character never splits a UTF-8 sequence; the
            // ellipsis comes on top of the limit.
            shown.resize(before);
            return shown + "\u2026";
        }
    }
    return shown;
}

std::string GitError::description() const {
    switch (kind) {
    case Kind::commandNotAllowed:
        return "Git command refused (read-only allowlist): " + text;
    case Kind::notARepository:
        return "Not inside a git work tree: " + text;
    case Kind::commandFailed:
        return "git exited with status " + std::to_string(exitStatus) + (text.empty() ? "." : ": " + text);
    case Kind::launchFailed:
        return "git could not be launched: " + text;
    case Kind::invalidArgument:
        return "Invalid argument: " + text;
    case Kind::timedOut:
        return text.empty() ? "git timed out." : "git timed out after " + text + " s.";
    case Kind::cancelled:
        return "The git query was cancelled.";
    case Kind::configurationUnchecked:
        return "The configuration git would read here could not be checked, so git was not run: " + text +
               ".";
    }
    return {};
}

} // namespace ravlen
