/*
 * Turns time points into ISO-8601 text in UTC and reads such text back. The writer splits the time
 * into a day and a time of day; the reader checks fixed columns first, then walks an optional
 * fraction and a required zone, and gives a time only when the whole text is used up. Neither
 * looks at the local time zone.
 */
#include "Support/Iso8601.h"

#include <cstdint>
#include <cstdio>

namespace ravlen {

namespace {

// Fails rather than read past the end. After a failure `out` may be unset or half built, so it is
// used only when the result is true.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    if (at + count > text.size()) {
        return false;
    }
    out = 0;
    for (std::size_t index = at; index < at + count; ++index) {
        if (text[index] < '0' || text[index] > '9') {
            return false;
        }
        out = out * 10 + (text[index] - '0');
    }
    return true;
}

} // namespace

std::string formatIso8601(SystemTime time) {
    using namespace std::chrono;
    // floor rounds towards the past, also before 1970: half a second before the epoch gives
    // 23:59:59 of 1969-12-31, and the time of day below is never negative.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss clock{seconds - day};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()),
                  unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                  int(clock.minutes().count()), int(clock.seconds().count()));
    return buffer;
}

std::optional<SystemTime> parseIso8601(std::string_view text) {
    using namespace std::chrono;
    int yearValue, monthValue, dayValue, hour, minute, second;
    // The length test stands before the first direct index: 19 characters up to the seconds and at
    // least one for the zone.
    if (!digits(text, 0, 4, yearValue) || text.size() < 20 || text[4] != '-' ||
        !digits(text, 5, 2, monthValue) || text[7] != '-' || !digits(text, 8, 2, dayValue) ||
        (text[10] != 'T' && text[10] != 't') || !digits(text, 11, 2, hour) || text[13] != ':' ||
        !digits(text, 14, 2, minute) || text[16] != ':' || !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    const year_month_day date{year{yearValue}, month{unsigned(monthValue)}, day{unsigned(dayValue)}};
    // ok() refuses days the month lacks, such as 2023-02-29. A leap second, written as 60, is
    // refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t fractionStart = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        // A point needs at least one digit after it. The fraction is checked but not kept, so
        // 12:30:00.9Z reads as 12:30:00.
        if (at == fractionStart) {
            return std::nullopt;
        }
    }
    int offsetSeconds = 0;
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int offsetHours, offsetMinutes;
        if (!digits(text, at + 1, 2, offsetHours) || at + 3 >= text.size() || text[at + 3] != ':' ||
            !digits(text, at + 4, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59) {
            return std::nullopt;
        }
        // "+02:00" gives 7200, subtracted below, so 14:30 becomes 12:30 UTC. `at` must still point
        // at the sign here.
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (text[at] == '-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    const auto local = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
    const std::int64_t instant = (local - seconds{offsetSeconds}).time_since_epoch().count();
    // A time point counts nanoseconds, about 292 years either side of 1970: a date outside that
    // cannot be held (the conversion would overflow), so it is not a date this reader gives.
    if (instant < ceil<seconds>(SystemTime::min()).time_since_epoch().count() ||
        instant > floor<seconds>(SystemTime::max()).time_since_epoch().count()) {
        return std::nullopt;
    }
    return SystemTime{seconds{instant}};
}

} // namespace ravlen
