#pragma once
// A date and time written short in the user's language ("Nov 1, 2026, 3:04 PM"): ICU's medium date with its
// short time.

#include "Support/Iso8601.h"

#include <string>

namespace ravlen::AbbreviatedDate {

// `locale` as ICU names it and `timeZone` as an Olson name; empty means the user's own.
std::string text(SystemTime date, const std::string& locale = {}, const std::string& timeZone = {});

} // namespace ravlen::AbbreviatedDate
