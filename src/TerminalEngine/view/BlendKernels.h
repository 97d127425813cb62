#pragma once
// The loops that blend glyph sprites into the terminal image, each beside the scalar version it must
// agree with pixel for pixel. `active` names the set the renderer uses; both compile wherever SSE2 does,
// so a test can hold them to the same inputs (the scalar set is what builds without SSE2).
//
// Pixels are premultiplied ARGB. Every channel is a sum v of products of 8-bit values (at most 255 * 255)
// divided by 255 as (v + (v >> 8) + 128) >> 8, as Qt does, never more than half a step from the exact
// quotient; the vector versions do the same sums in 16-bit lanes, where they never overflow.

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ravlen::blend {

namespace scalar {

// x*a + y*b with a + b = 255, on all four 8-bit channels of premultiplied pixels at once.
inline std::uint32_t interpolate255(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
    std::uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Source over destination, both premultiplied.
inline std::uint32_t over(std::uint32_t source, std::uint32_t destination) {
    const std::uint32_t inverse = 255 - (source >> 24);
    std::uint32_t t = (destination & 0xff00ff) * inverse;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    std::uint32_t u = ((destination >> 8) & 0xff00ff) * inverse;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return source + (u | t);
}

// `count` pixels of an opaque colour (premultiplied `source`) through a glyph's coverage (0..255).
inline void coverageRow(std::uint32_t* destination, const std::uint8_t* coverage, std::uint32_t source,
                        int count) {
    // No branches on the coverage: antialiased edges make them unpredictable, and the blend is cheap.
    for (int i = 0; i < count; ++i)
        destination[i] = interpolate255(source, coverage[i], destination[i], 255 - coverage[i]);
}

// `count` pixels of a colour glyph (an emoji) over the destination. A transparent pixel leaves it as it
// was.
inline void colourRow(std::uint32_t* destination, const std::uint32_t* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        if (pixels[i])
            destination[i] = over(pixels[i], destination[i]);
    }
}

} // namespace scalar

#if defined(__SSE2__)
namespace sse2 {

namespace detail {

// Each 16-bit lane of `value` divided by 255, rounded as the scalar versions do.
inline __m128i divide255(__m128i value) {
    const __m128i half = _mm_set1_epi16(128);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(value, _mm_srli_epi16(value, 8)), half), 8);
}

// The low and high two of four pixels' weights, each repeated over the pixel's four channels, as 16-bit
// lanes.
inline void spreadWeights(std::uint32_t fourWeights, __m128i& low, __m128i& high) {
    const __m128i zero = _mm_setzero_si128();
    __m128i weights = _mm_cvtsi32_si128(int(fourWeights));
    weights = _mm_unpacklo_epi8(weights, weights);
    weights = _mm_unpacklo_epi16(weights, weights);
    low = _mm_unpacklo_epi8(weights, zero);
    high = _mm_unpackhi_epi8(weights, zero);
}

} // namespace detail

// Four pixels at a time, two to a register as 16-bit lanes.
inline void coverageRow(std::uint32_t* destination, const std::uint8_t* coverage, std::uint32_t source,
                        int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(int(source)), zero);
    auto mix = [&](__m128i pixels, __m128i weight) {
        return detail::divide255(_mm_add_epi16(_mm_mullo_epi16(colour, weight),
                                               _mm_mullo_epi16(pixels, _mm_sub_epi16(full, weight))));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t weights;
        std::memcpy(&weights, coverage + i, sizeof weights);
        __m128i low, high;
        detail::spreadWeights(weights, low, high);
        auto* target = reinterpret_cast<__m128i*>(destination + i);
        const __m128i pixels = _mm_loadu_si128(target);
        _mm_storeu_si128(target, _mm_packus_epi16(mix(_mm_unpacklo_epi8(pixels, zero), low),
                                                  mix(_mm_unpackhi_epi8(pixels, zero), high)));
    }
    scalar::coverageRow(destination + i, coverage + i, source, count - i);
}

// Four pixels at a time; a transparent source pixel scales the destination by 255/255, which leaves it
// as it was, so no pixel needs a test.
inline void colourRow(std::uint32_t* destination, const std::uint32_t* pixels, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    auto scaled = [&](__m128i target, __m128i sources) {
        // Each pixel's alpha over its four channels: the high byte of each pixel's top lane.
        __m128i alpha = _mm_shufflelo_epi16(sources, _MM_SHUFFLE(3, 3, 3, 3));
        alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
        return detail::divide255(_mm_mullo_epi16(target, _mm_sub_epi16(full, alpha)));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i sources = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        auto* target = reinterpret_cast<__m128i*>(destination + i);
        const __m128i below = _mm_loadu_si128(target);
        const __m128i kept =
            _mm_packus_epi16(scaled(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi8(sources, zero)),
                             scaled(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi8(sources, zero)));
        _mm_storeu_si128(target, _mm_add_epi8(sources, kept));
    }
    scalar::colourRow(destination + i, pixels + i, count - i);
}

} // namespace sse2
namespace active = sse2;
#else
namespace active = scalar;
#endif

} // namespace ravlen::blend
