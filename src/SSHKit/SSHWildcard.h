#pragma once
// Host-pattern matching of the SSH client configuration: "*" matches any run of characters,
// "?" exactly one, everything else itself, case-sensitively, over user-perceived characters.

#include <string_view>

namespace ravlen::SSHWildcard {

bool matches(std::string_view pattern, std::string_view text);

} // namespace ravlen::SSHWildcard
