#pragma once
// The SSH client configuration's wildcards: "*" matches any run of characters, "?" exactly one,
// everything else itself, case-sensitively.

#include <string_view>

namespace ravlen::SSHWildcard {

// Over user-perceived characters, for the file names an Include pattern expands to.
bool matches(std::string_view pattern, std::string_view text);

// Over bytes, as ssh matches a Host line's patterns against the name it was given: "?" takes one byte
// of a character written in several. Each text is walked in place, never split into characters, and
// each piece between stars is found at its leftmost place once, so a long text costs its length for
// every piece rather than its length times the pattern's.
bool matchesBytes(std::string_view pattern, std::string_view text);

} // namespace ravlen::SSHWildcard
