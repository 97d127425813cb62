#pragma once
// Dates written relative to now in the user's language ("yesterday", "2 hours ago", "last week"), by
// ICU's relative formatter with named presentation and wide units, in the largest unit that is not zero.

#include "Support/Iso8601.h"

#include <string>

namespace ravlen::RelativeDate {

// `locale` is an ICU locale name ("en_US", "de"); empty means the user's locale from the environment.
std::string text(SystemTime date, SystemTime now, const std::string& locale = {});

} // namespace ravlen::RelativeDate
