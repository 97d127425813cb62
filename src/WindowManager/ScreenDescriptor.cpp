/*
 * Hashes a display over the same fields its equality compares; rectangles go in standardised and
 * negative zero as zero, so descriptors that compare equal also hash alike.
 */
#include "WindowManager/ScreenDescriptor.h"

#include "Support/Hash.h"

std::size_t
std::hash<ravlen::ScreenDescriptor>::operator()(const ravlen::ScreenDescriptor& screen) const noexcept {
    std::size_t seed = std::hash<std::uint32_t>{}(screen.id);
    ravlen::hashCombine(seed, std::hash<std::string>{}(screen.name));
    ravlen::hashCombine(seed, ravlen::hashRect(screen.frame));
    ravlen::hashCombine(seed, ravlen::hashRect(screen.visibleFrame));
    ravlen::hashCombine(seed, ravlen::hashDouble(screen.scale));
    ravlen::hashCombine(seed, std::hash<bool>{}(screen.isMain));
    return seed;
}
