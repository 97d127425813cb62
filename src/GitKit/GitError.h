#pragma once
// Why a read-only git query failed; the description is what callers show.

#include <cstdint>
#include <string>
#include <utility>

namespace ravlen {

struct GitError {
    enum class Kind {
        commandNotAllowed, // `text`: what the allowlist refused
        notARepository,    // `text`: the path that was asked about
        commandFailed,     // `exitStatus` and `text`, git's trimmed error output
        launchFailed,      // `text`: the system's reason
        invalidArgument,   // `text`: what is wrong
        timedOut,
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
    static GitError timedOut() { return {Kind::timedOut, {}, 0}; }
    static GitError cancelled() { return {Kind::cancelled, {}, 0}; }
    static GitError configurationUnchecked(std::string why) {
        return {Kind::configurationUnchecked, std::move(why), 0};
    }

    std::string description() const;
    bool operator==(const GitError&) const = default;
};

} // namespace ravlen
