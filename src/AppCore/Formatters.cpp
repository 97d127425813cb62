#include "AppCore/Formatters.h"

#include <QDir>

#include <cmath>
#include <cstdint>

namespace ravlen::Formatters {

std::string abbreviate(std::string_view path, std::string_view home) {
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
    if (whole <= 59)
        return std::to_string(whole) + "s";
    if (whole < 3600)
        return std::to_string(whole / 60) + "m " + std::to_string(whole % 60) + "s";
    return std::to_string(whole / 3600) + "h " + std::to_string(whole % 3600 / 60) + "m";
}

} // namespace ravlen::Formatters
