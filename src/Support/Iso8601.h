#pragma once
// ISO-8601 dates as the stores write them: whole seconds in UTC, "2024-05-01T12:30:00Z".

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen {

using SystemTime = std::chrono::system_clock::time_point;

std::string formatIso8601(SystemTime time); // fractions of a second are dropped
// Accepts "YYYY-MM-DDTHH:MM:SSZ", optional fractional seconds and a "+HH:MM"/"-HH:MM" offset; a
// date a time point cannot hold (before 1677 or after 2262) is refused.
std::optional<SystemTime> parseIso8601(std::string_view text);

} // namespace ravlen
