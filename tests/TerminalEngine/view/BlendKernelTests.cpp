// The glyph blending loops: the scalar ones, which work on two channels at once, against the same sums
// done channel by channel, and the vector ones against the scalar ones on the same pixels, pixel for
// pixel, at every length around their four-pixel step.

#include "TerminalEngine/view/BlendKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ravlen {
namespace {

// A seeded generator, so a failing input repeats.
struct BlendRandom {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 16);
    }
    std::uint8_t byte() { return std::uint8_t(next()); }
};

// A premultiplied pixel: no channel above its alpha. Some are fully transparent or fully opaque.
std::uint32_t premultiplied(BlendRandom& random) {
    const std::uint32_t kind = random.next() % 4;
    const std::uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.byte();
    auto channel = [&] { return alpha == 0 ? 0u : random.next() % (alpha + 1); };
    return alpha << 24 | channel() << 16 | channel() << 8 | channel();
}

std::uint8_t coverageValue(BlendRandom& random) {
    const std::uint32_t kind = random.next() % 4;
    return kind == 0 ? 0 : kind == 1 ? 255 : random.byte();
}

// x*a + y*(255 - a) over 255, channel by channel, divided as the kernels promise; within half a step
// of the exact quotient.
std::uint32_t referenceMix(std::uint32_t x, std::uint32_t a, std::uint32_t y) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t value = ((x >> shift) & 0xFF) * a + ((y >> shift) & 0xFF) * (255 - a);
        const std::uint32_t quotient = (value + (value >> 8) + 128) >> 8;
        EXPECT_LE(std::abs(double(quotient) - value / 255.0), 0.51) << value;
        result |= quotient << shift;
    }
    return result;
}

TEST(BlendKernels, ScalarBlendsWorkChannelByChannel) {
    BlendRandom random;
    for (int i = 0; i < 20'000; ++i) {
        const std::uint32_t source = premultiplied(random) | 0xFF000000u;
        const std::uint32_t below = premultiplied(random);
        const std::uint8_t coverage = coverageValue(random);
        ASSERT_EQ(blend::scalar::interpolate255(source, coverage, below, 255 - coverage),
                  referenceMix(source, coverage, below))
            << std::hex << source << " " << below << " " << int(coverage);
        const std::uint32_t glyph = premultiplied(random);
        ASSERT_EQ(blend::scalar::over(glyph, below), glyph + referenceMix(0, glyph >> 24, below))
            << std::hex << glyph << " " << below;
    }
}

TEST(BlendKernels, VectorBlendsAgreeWithScalarOnes) {
#if defined(__SSE2__)
    BlendRandom random;
    for (int count = 0; count <= 19; ++count) {
        for (int round = 0; round < 200; ++round) {
            std::vector<std::uint32_t> below(std::size_t(count) + 1), glyph(std::size_t(count) + 1);
            std::vector<std::uint8_t> coverage(std::size_t(count) + 1);
            for (int i = 0; i <= count; ++i) {
                below[std::size_t(i)] = premultiplied(random);
                glyph[std::size_t(i)] = premultiplied(random);
                coverage[std::size_t(i)] = coverageValue(random);
            }
            const std::uint32_t source = premultiplied(random) | 0xFF000000u;
            // From the second element too, so the loads are not aligned.
            for (int start = 0; start <= 1 && start <= count; ++start) {
                const int length = count - start;
                std::vector<std::uint32_t> expected = below, actual = below;
                blend::scalar::coverageRow(expected.data() + start, coverage.data() + start, source, length);
                blend::sse2::coverageRow(actual.data() + start, coverage.data() + start, source, length);
                ASSERT_EQ(actual, expected) << "coverage, " << length << " pixels, round " << round;
                expected = below;
                actual = below;
                blend::scalar::colourRow(expected.data() + start, glyph.data() + start, length);
                blend::sse2::colourRow(actual.data() + start, glyph.data() + start, length);
                ASSERT_EQ(actual, expected) << "colour, " << length << " pixels, round " << round;
            }
        }
    }
#else
    GTEST_SKIP() << "built without SSE2";
#endif
}

} // namespace
} // namespace ravlen
