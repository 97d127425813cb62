#pragma once
// Why a read-only git query failed; the description is what callers show.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ravlen {

struct GitError {
    enum class Kind {
        commandNotAllowed,      // `text`: what the allowlist refused
        notARepository,         // `text`: the path that was asked about
        commandFailed,          // `exitStatus` and `text`, git's trimmed error output
        launchFailed,           // `text`: the system's reason
        invalidArgument,        // `text`: what is wrong
        timedOut,               // `text`: the time limit in seconds, when known
        cancelled,              // the caller cancelled the query; git, if started, was killed
        configurationUnchecked, // `text`: why the configuration git listed could not be relied on
    };
    Kind kind = Kind::commandFailed;
    std::string text;
    std::int32_t exitStatus = 0;

    static GitError commandNotAllowed(std::string what) {
        return {Kind::commandNotAllowed, std::move(what), 0};
    }
    static GitError notARepository(std::string path) { return {Kind::notARepository, std::move(path), 0}; }
    static GitError commandFailed(std::int32_t status, std::string standardError) {
        return {Kind::commandFailed, std::move(standardError), status};
    }
    static GitError launchFailed(std::string reason) { return {Kind::launchFailed, std::move(reason), 0}; }
    static GitError invalidArgument(std::string what) { return {Kind::invalidArgument, std::move(what), 0}; }
    static GitError timedOut(std::optional<double> limitSeconds = std::nullopt);
    static GitError cancelled() { return {Kind::cancelled, {}, 0}; }
    static GitError configurationUnchecked(std::string why) {
        return {Kind::configurationUnchecked, std::move(why), 0};
    }

    std::string description() const;
    // What git wrote to its error output, fit to be shown on one line: made UTF-8, every run of control
    // characters and blanks one space, and cut to `shownErrorLength` bytes with an ellipsis.
    static std::string shownError(std::string_view standardError);
    static constexpr std::size_t shownErrorLength = 400;
    bool operator==(const GitError&) const = default;
};

} // namespace ravlen
