/*
 * Turns a point in time into short localised text through ICU. A new formatter is built on each
 * call, given a time zone when one is named, and its UTF-16 result is returned as UTF-8.
 */
#include "Panels/Kit/AbbreviatedDate.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace ravlen::AbbreviatedDate {

std::string text(SystemTime date, const std::string& locale, const std::string& timeZone) {
    const icu::Locale chosen = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kShort, chosen));
    // ICU returns null when it cannot build a formatter, and the caller then gets an empty string.
    if (!format)
        return {};
    // The formatter takes ownership of the zone, so nothing here deletes it.
    if (!timeZone.empty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    const double milliseconds = static_cast<double>(
        std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
    icu::UnicodeString written;
    format->format(milliseconds, written);
    std::string bytes;
    written.toUTF8String(bytes);
    return bytes;
}

} // namespace ravlen::AbbreviatedDate
