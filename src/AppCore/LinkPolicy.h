#pragma once
// What a link that a terminal program asks to open may do, by its scheme.

#include <string>
#include <string_view>

namespace ravlen::LinkPolicy {

enum class Decision { open, reveal, ask, refuse };

// Compared in lower case: web and mail links open, file links are revealed, script and data links
// are refused, everything else (the empty scheme too) asks first. A file link is only revealed when
// its host names this computer (none, or "localhost"): one naming another host would otherwise show
// the same path here, so it is refused.
Decision decision(std::string_view scheme, std::string_view host = {});

// The question asked before a link of an unknown scheme opens: the first 300 characters of the link
// as the program sent it, with control characters and the invisible characters that reorder text
// (bidirectional formatting) written as \xHH or \u{HHHH}, so a link cannot pass for another.
inline constexpr std::string_view alertTitle = "Open this link?";
inline constexpr std::string_view alertButton = "Open";
std::string alertMessage(std::string_view linkText);

// Control characters (C0, DEL, C1) and bidirectional formatting characters written as escapes.
std::string escapedInvisibles(std::string_view text);

} // namespace ravlen::LinkPolicy
