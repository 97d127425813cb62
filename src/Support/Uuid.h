#pragma once
// UUIDs: random version 4, written in the upper-case 8-4-4-4-12 form.

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen {

class Uuid {
public:
    Uuid() = default; // all zero
    static Uuid random();
    // Strict: exactly 36 characters in the 8-4-4-4-12 form, hexadecimal digits of either case.
    static std::optional<Uuid> parse(std::string_view text);
    static Uuid fromBytes(const std::array<std::uint8_t, 16>& bytes);

    std::string text() const; // upper case
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    auto operator<=>(const Uuid&) const = default;
    bool operator==(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

} // namespace ravlen

template <> struct std::hash<ravlen::Uuid> {
    std::size_t operator()(const ravlen::Uuid& uuid) const noexcept;
};
