#pragma once
// Base64 for OSC 52 clipboard payloads (RFC 4648 alphabet, padding optional on input).

#include <optional>
#include <string>
#include <string_view>

namespace ravlen::vt::base64 {

std::string encode(std::string_view bytes);
// Absent for a character outside the alphabet or a malformed length; white space is not allowed.
std::optional<std::string> decode(std::string_view text);

} // namespace ravlen::vt::base64
