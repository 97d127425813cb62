/*
 * Bounds the values that pass between a session and its terminal: titles, host names and window
 * sizes. The functions depend only on their arguments, except for the set of this machine's names,
 * which is built on first use and then kept.
 */
#include "TerminalCore/ReportRules.h"

#include "Support/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace ravlen::ReportRules {
namespace {

constexpr std::size_t maxTitleScalars = 200;

} // namespace

std::string filteredTitle(std::string_view raw) {
    std::string out;
    std::size_t kept = 0;
    for (char32_t scalar : utf8::decode(raw)) {
        // Dropped scalars do not count towards the limit, so 200 kept ones can come from a longer
        // input.
        if (scalar < 32 || scalar == 127)
            continue;
        if (kept == maxTitleScalars)
            break;
        utf8::append(out, scalar);
        ++kept;
    }
    return out;
}

std::set<std::string> localHostNames(std::string_view hostName) {
    std::set<std::string> names{"localhost"};
    const std::string lower = utf8::lowercased(utf8::sanitized(hostName));
    if (!lower.empty())
        names.insert(lower);
    std::size_t start = 0;
    while (start <= lower.size()) {
        // A missing dot is taken as the end of the text, which also ends the loop. For ".mac.home"
        // the first part is empty, so the search restarts at 1 and adds "mac".
        const std::size_t dot = std::min(lower.find('.', start), lower.size());
        if (dot > start) {
            names.insert(lower.substr(start, dot - start));
            break;
        }
        start = dot + 1;
    }
    return names;
}

const std::set<std::string>& localHostNames() {
    static const std::set<std::string> names = [] {
        std::array<char, 256> buffer{};
        // The last byte is held back so the buffer still ends in zero when the name fills it. A
        // failed call leaves an empty name, and the set is then just "localhost".
        if (gethostname(buffer.data(), buffer.size() - 1) != 0)
            buffer.fill(0);
        return localHostNames(std::string_view(buffer.data(), strnlen(buffer.data(), buffer.size())));
    }();
    return names;
}

std::uint16_t clampedCount(int count) {
    return static_cast<std::uint16_t>(std::clamp(count, 0, 65535));
}

std::uint16_t clampedExtent(double points) {
    // Written as a negated comparison so that NaN also gives 0; converting NaN to an integer is
    // undefined. 99.9 becomes 99 and infinity 65535.
    if (!(points > 0))
        return 0;
    return static_cast<std::uint16_t>(std::min(std::trunc(points), 65535.0));
}

} // namespace ravlen::ReportRules
