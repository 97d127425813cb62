#pragma once
// The plain texts that carry a pane or a tab through drag and drop: a fixed prefix followed by the
// identifier's UUID. Only the prefix says what is dragged; anything else dropped is ordinary text.

#include "Support/Uuid.h"

#include <optional>
#include <string>
#include <string_view>

namespace ravlen::DragPayload {

// A tab dragged by its item in the tab strip; tabs move only within their own window.
inline constexpr std::string_view tabPrefix = "ravlen-tab:";

// The prefix followed by the UUID in its upper-case text form.
std::string make(std::string_view prefix, const Uuid& id);
// The UUID after the prefix, in either case; none when the text does not start with the prefix or
// the rest is no UUID.
std::optional<Uuid> read(std::string_view text, std::string_view prefix);

} // namespace ravlen::DragPayload
