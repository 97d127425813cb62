/*
 * Turns paths, times and byte counts into short display text without keeping any state. The
 * one-argument path form looks up the home folder and defers to the two-argument one, and a
 * finished command's text builds on the duration form. Sizes are computed in integers throughout.
 */
#include "AppCore/Formatters.h"

#include <QDir>

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace ravlen::Formatters {

std::string abbreviate(std::string_view path, std::string_view home) {
    // Trailing slashes go, so "/home/me/" matches like "/home/me". A lone "/" stays, so "/" gives
    // "~" while "/etc" is left unchanged, its second character being no slash.
    while (home.size() > 1 && home.back() == '/')
        home.remove_suffix(1);
    if (home.empty())
        return std::string(path);
    if (path == home)
        return "~";
    if (path.size() > home.size() && path.substr(0, home.size()) == home && path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

std::string abbreviate(std::string_view path) {
    return abbreviate(path, QDir::homePath().toStdString());
}

std::string duration(double seconds) {
    // Callers pass measured times; anything outside a 64-bit count is shown as no time at all.
    const std::int64_t whole = std::isfinite(seconds) && std::fabs(seconds) < 9.2e18
                                   ? static_cast<std::int64_t>(std::trunc(seconds))
                                   : 0;
    // Negative times end here too: -5.7 truncates to -5 and reads "-5s".
    if (whole <= 59)
        return std::to_string(whole) + "s";
    if (whole < 3600)
        return std::to_string(whole / 60) + "m " + std::to_string(whole % 60) + "s";
    return std::to_string(whole / 3600) + "h " + std::to_string(whole % 3600 / 60) + "m";
}

std::string completion(const CommandCompletion& finished) {
    return finished.name + " ended \u00B7 " + duration(finished.duration);
}

std::string memory(std::uint64_t bytes) {
    if (bytes == 0)
        return "Zero KB";
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    struct Unit {
        std::string_view name;
        int decimals;
    };
    constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};
    // Exact integer arithmetic: the largest count times 100 still fits in 128 bits.
    __extension__ typedef unsigned __int128 Wide;
    Wide unitSize = 1024;
    for (std::size_t index = 0; index < units.size(); ++index, unitSize *= 1024) {
        const Unit& unit = units[index];
        Wide scale = 1;
        for (int digit = 0; digit < unit.decimals; ++digit)
            scale *= 10;
        // Adding half a unit rounds to the nearest step of 1/scale. For 1572864 bytes in MB,
        // (15728640 + 524288) / 1048576 gives 15, hence whole 1 and fraction 5: "1.5 MB".
        const Wide rounded = (Wide(bytes) * scale + unitSize / 2) / unitSize;
        // 1048575 bytes round to 1024 KB, so the loop moves on and shows "1 MB".
        if (rounded >= 1024 * scale && index + 1 < units.size())
            continue;
        const auto whole = static_cast<std::uint64_t>(rounded / scale);
        const auto fraction = static_cast<std::uint64_t>(rounded % scale);
        std::string text = std::to_string(whole);
        if (fraction != 0) {
            std::string digits = std::to_string(fraction);
            // The number has lost its leading zeros: a fraction of 5 with two decimals must become
            // "05", or 2.05 would read as 2.5.
            digits.insert(0, static_cast<std::size_t>(unit.decimals) - digits.size(), '0');
            while (digits.back() == '0')
                digits.pop_back();
            text += "." + digits;
        }
        return text + " " + std::string(unit.name);
    }
    return {}; // not reached: the last unit always answers
}

} // namespace ravlen::Formatters
