/*
 * Words a date by its distance from a given moment, in the chosen language. The signed gap in
 * seconds goes to offsetOf(), which picks a unit and a whole number of it, and ICU turns the pair
 * into text. A failure in ICU gives an empty string.
 */
#include "Panels/Kit/RelativeDate.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace ravlen::RelativeDate {

namespace {

struct Unit {
    double seconds;
    URelativeDateTimeUnit unit;
};

// Largest first; a month and a year are counted as 30 and 365 days, as a glance at a date needs.
constexpr std::array<Unit, 6> units{{{365.0 * 86400, UDAT_REL_UNIT_YEAR},
                                     {30.0 * 86400, UDAT_REL_UNIT_MONTH},
                                     {7.0 * 86400, UDAT_REL_UNIT_WEEK},
                                     {86400, UDAT_REL_UNIT_DAY},
                                     {3600, UDAT_REL_UNIT_HOUR},
                                     {60, UDAT_REL_UNIT_MINUTE}}};

// Takes the largest unit that fits at least once and drops the rest. A gap of -129600 seconds is
// -1.5 days, so it gives -1 day; 13 days give one week.
std::pair<double, URelativeDateTimeUnit> offsetOf(double seconds) {
    for (const Unit& unit : units) {
        const double whole = std::trunc(seconds / unit.seconds);
        if (whole != 0)
            return {whole, unit.unit};
    }
    // Gaps under a minute end here, and one under a second gives zero.
    return {std::trunc(seconds), UDAT_REL_UNIT_SECOND};
}

} // namespace

std::string text(SystemTime date, SystemTime now, const std::string& locale) {
    const icu::Locale chosen = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    UErrorCode error = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(chosen, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                             error);
    if (U_FAILURE(error))
        return {};
    // Negative for a date before `now`, which ICU words as past.
    const double seconds = std::chrono::duration<double>(date - now).count();
    const auto [offset, unit] = offsetOf(seconds);
    icu::UnicodeString written;
    formatter.format(offset, unit, written, error);
    if (U_FAILURE(error))
        return {};
    std::string bytes;
    written.toUTF8String(bytes);
    return bytes;
}

} // namespace ravlen::RelativeDate
