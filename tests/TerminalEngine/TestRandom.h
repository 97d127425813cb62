#pragma once
// A small seeded generator for tests that build their input at random, so a failing seed repeats.

#include <cstdint>
#include <string>

namespace ravlen::vt::testing {

struct Random {
    std::uint64_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 16);
    }
    int below(int bound) { return int(next() % std::uint32_t(bound)); }
    bool chance(int percent) { return below(100) < percent; }
};

// 1 to 20 printable ASCII characters.
inline void appendText(std::string& out, Random& random) {
    const int length = 1 + random.below(20);
    for (int c = 0; c < length; ++c)
        out += char(0x20 + random.below(95));
}

} // namespace ravlen::vt::testing
