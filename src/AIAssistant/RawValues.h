#pragma once
// Enumerations whose cases are numbered from 0 in declaration order and written as texts from a
// table in the same order.

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ravlen::raw {

template <class Enum, std::size_t N>
std::string_view name(const std::array<std::string_view, N>& names, Enum value) {
    return names[static_cast<std::size_t>(value)];
}

// The case whose text equals `text` exactly.
template <class Enum, std::size_t N>
std::optional<Enum> fromName(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t index = 0; index < N; ++index) {
        if (names[index] == text) {
            return static_cast<Enum>(index);
        }
    }
    return std::nullopt;
}

template <class Enum, std::size_t N> std::vector<Enum> allCases(const std::array<std::string_view, N>&) {
    std::vector<Enum> cases;
    for (std::size_t index = 0; index < N; ++index) {
        cases.push_back(static_cast<Enum>(index));
    }
    return cases;
}

} // namespace ravlen::raw
