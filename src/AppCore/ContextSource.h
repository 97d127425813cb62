#pragma once
// Which terminal text goes with an assistant request. The text value is also the identifier and the label.

#include <optional>
#include <string_view>
#include <vector>

namespace ravlen {

enum class ContextSource { none, selection, screen };

namespace ContextSources {
const std::vector<ContextSource>& allCases();
// "Nothing", "Selected text", "Last 60 lines".
std::string_view rawValue(ContextSource source);
// Exact text; any other gives none.
std::optional<ContextSource> fromRaw(std::string_view raw);
} // namespace ContextSources

} // namespace ravlen
