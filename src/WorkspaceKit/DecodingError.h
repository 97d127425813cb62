#pragma once
// The error of reading a workspace record from JSON: where in the document it happened and why.

#include <string>
#include <string_view>

namespace ravlen {

struct DecodingError {
    std::string codingPath; // e.g. "windows[0].tabs[1].layout"; empty at the top level
    std::string message;

    std::string description() const { return message; }

    // The same error seen from the enclosing value, `component` being the key or "[index]" under
    // which the failing value sat.
    DecodingError nestedIn(std::string_view component) const;

    bool operator==(const DecodingError&) const = default;
};

// The message of an enumeration with payloads whose object does not name exactly one case.
inline constexpr std::string_view invalidCaseKeyCountMessage = "Invalid number of keys found, expected one.";

} // namespace ravlen
