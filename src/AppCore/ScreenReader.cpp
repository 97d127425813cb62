/*
 * Describes the attached screens for window placement, working out number, name and frames from
 * Qt's data on each call.
 */
#include "AppCore/ScreenReader.h"

#include "AppCore/ScreenSpace.h"
#include "Support/Hash.h"

#include <QGuiApplication>
#include <QScreen>

namespace ravlen::ScreenReader {

namespace {

std::uint32_t displayNumber(const QString& connector) {
    const std::uint64_t hash = fnv1a64(connector.toStdString());
    // Folds both halves into 32 bits: 0x0000000100000003 becomes 3 ^ 1 = 2. The same connector
    // name gives the same number each time.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::string displayName(const QScreen& screen) {
    // Trimming turns the lone space left by two empty parts into an empty string, so the fallback
    // applies.
    const QString product = (screen.manufacturer() + QLatin1Char(' ') + screen.model()).trimmed();
    return (product.isEmpty() ? screen.name() : product).toStdString();
}

} // namespace

ScreenDescriptor describe(const QScreen& screen, bool isMain) {
    const QRect primary = ScreenSpace::primaryGeometry();
    return ScreenDescriptor(
        displayNumber(screen.name()), displayName(screen), ScreenSpace::fromQt(screen.geometry(), primary),
        ScreenSpace::fromQt(screen.availableGeometry(), primary), screen.devicePixelRatio(), isMain);
}

std::vector<ScreenDescriptor> current() {
    std::vector<ScreenDescriptor> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back(describe(*primary, true));
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The primary screen is already in the list; without one, no descriptor is marked main.
        if (screen != primary)
            screens.push_back(describe(*screen, false));
    }
    return screens;
}

} // namespace ravlen::ScreenReader
