#pragma once
// Why a pseudo-terminal program could not be started.

#include <cstdint>
#include <string>

namespace ravlen {

struct PTYError {
    enum class Kind { openptyFailed, spawnFailed, invalidConfiguration };

    Kind kind = Kind::openptyFailed;
    std::int32_t errorNumber = 0; // openptyFailed, spawnFailed
    std::string executable;       // spawnFailed
    std::string message;          // invalidConfiguration

    static PTYError openptyFailed(std::int32_t errorNumber) {
        return {Kind::openptyFailed, errorNumber, {}, {}};
    }
    static PTYError spawnFailed(std::int32_t errorNumber, std::string executable) {
        return {Kind::spawnFailed, errorNumber, std::move(executable), {}};
    }
    static PTYError invalidConfiguration(std::string message) {
        return {Kind::invalidConfiguration, 0, {}, std::move(message)};
    }

    // One line for the user, e.g. "cannot launch /bin/nope: No such file or directory".
    std::string description() const;

    bool operator==(const PTYError&) const = default;
};

} // namespace ravlen
