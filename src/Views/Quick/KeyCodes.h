#pragma once
// The keys a global hot key can use, by the names key chords store, and their X keysyms.

#include <cstdint>
#include <optional>
#include <string_view>

namespace ravlen::KeyCodes {

inline constexpr std::size_t keyCount = 72;

// The keysym of a key name, compared in lower case; none for names outside the table. "delete" is the
// backspace key, as on the keyboards the names come from.
std::optional<std::uint32_t> keysym(std::string_view name);

} // namespace ravlen::KeyCodes
