#pragma once
// What reading a store gave: its value, a recovery after setting an unreadable file aside, a file left
// alone because it cannot be read as it stands, or nothing.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace ravlen {

template <class T> struct LoadOutcome {
    struct Loaded {
        T value;
        bool operator==(const Loaded&) const = default;
    };
    struct Recovered {
        std::optional<std::filesystem::path> backup; // absent when the file could not be moved aside
        std::string reason;                          // never shown to the user
        bool operator==(const Recovered&) const = default;
    };
    // The file was not read, and it stays where and as it is: mending the cause brings it back.
    struct Unreadable {
        enum class Cause {
            permission, // this user may not read it
            tooLarge,   // larger than any real store, so not worth holding up start-up for
            notRegular, // a FIFO, a folder, a device or a socket: reading it could block start-up
        };
        Cause cause = Cause::permission;
        std::string reason; // never shown to the user
        bool operator==(const Unreadable&) const = default;
    };
    struct Missing {
        bool operator==(const Missing&) const = default;
    };

    std::variant<Loaded, Recovered, Unreadable, Missing> state;

    static LoadOutcome loaded(T value) { return {Loaded{std::move(value)}}; }
    static LoadOutcome recovered(std::optional<std::filesystem::path> backup, std::string reason) {
        return {Recovered{std::move(backup), std::move(reason)}};
    }
    static LoadOutcome unreadable(typename Unreadable::Cause cause, std::string reason) {
        return {Unreadable{cause, std::move(reason)}};
    }
    static LoadOutcome missing() { return {Missing{}}; }

    bool isLoaded() const { return std::holds_alternative<Loaded>(state); }
    bool isMissing() const { return std::holds_alternative<Missing>(state); }
    const Recovered* recoveredCase() const { return std::get_if<Recovered>(&state); }
    const Unreadable* unreadableCase() const { return std::get_if<Unreadable>(&state); }

    std::optional<T> value() const {
        if (const auto* loadedCase = std::get_if<Loaded>(&state)) {
            return loadedCase->value;
        }
        return std::nullopt;
    }

    bool operator==(const LoadOutcome&) const = default;
};

} // namespace ravlen
