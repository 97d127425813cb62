#pragma once
// FNV-1a, the stable 64-bit hash used wherever a number must not change between runs
// (host accent hues, display numbers).

#include <cstdint>
#include <string_view>

namespace ravlen {

constexpr std::uint64_t fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace ravlen
