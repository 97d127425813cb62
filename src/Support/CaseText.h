#pragma once
// Enumerations stored as the text of their case. Each enumeration specialises `CaseNames` with the
// texts of its cases in declaration order; the listing order of pickers is that order too.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace ravlen {

template <class E> struct CaseNames; // static constexpr std::array<std::string_view, N> names;

template <class E>
concept TextEnumeration = std::is_enum_v<E> && requires {
    CaseNames<E>::names;
};

template <TextEnumeration E> constexpr std::string_view caseText(E value) {
    return CaseNames<E>::names.at(static_cast<std::size_t>(value));
}

// Matching is exact: "Bar" names no case of an enumeration whose case is "bar".
template <TextEnumeration E> constexpr std::optional<E> caseFromText(std::string_view text) {
    for (std::size_t index = 0; index < CaseNames<E>::names.size(); ++index) {
        if (CaseNames<E>::names[index] == text) {
            return static_cast<E>(index);
        }
    }
    return std::nullopt;
}

template <TextEnumeration E> constexpr auto allCases() {
    std::array<E, CaseNames<E>::names.size()> cases{};
    for (std::size_t index = 0; index < cases.size(); ++index) {
        cases[index] = static_cast<E>(index);
    }
    return cases;
}

} // namespace ravlen
