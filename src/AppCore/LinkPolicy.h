#pragma once
// What a link that a terminal program asks to open may do, by its scheme.

#include <string_view>

namespace ravlen::LinkPolicy {

enum class Decision { open, reveal, ask, refuse };

// Compared in lower case: web and mail links open, file links are revealed, script and data links
// are refused, everything else (the empty scheme too) asks first.
Decision decision(std::string_view scheme);

} // namespace ravlen::LinkPolicy
