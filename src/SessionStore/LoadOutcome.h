#pragma once
// What reading a store gave: its value, a recovery after setting an unreadable file aside, or nothing.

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
    struct Missing {
        bool operator==(const Missing&) const = default;
    };

    std::variant<Loaded, Recovered, Missing> state;

    static LoadOutcome loaded(T value) { return {Loaded{std::move(value)}}; }
    static LoadOutcome recovered(std::optional<std::filesystem::path> backup, std::string reason) {
        return {Recovered{std::move(backup), std::move(reason)}};
    }
    static LoadOutcome missing() { return {Missing{}}; }

    bool isLoaded() const { return std::holds_alternative<Loaded>(state); }
    bool isMissing() const { return std::holds_alternative<Missing>(state); }
    const Recovered* recoveredCase() const { return std::get_if<Recovered>(&state); }

    std::optional<T> value() const {
        if (const auto* loadedCase = std::get_if<Loaded>(&state)) {
            return loadedCase->value;
        }
        return std::nullopt;
    }

    bool operator==(const LoadOutcome&) const = default;
};

} // namespace ravlen
