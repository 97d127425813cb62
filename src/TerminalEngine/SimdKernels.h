#pragma once
// The engine's vector kernels, each beside the scalar version it must agree with. `active` names
// the set the engine uses; both compile wherever SSE2 does, so a test can hold them to the same
// inputs (the scalar set is what builds without SSE2).

#include "TerminalEngine/Cell.h"
#include "TerminalEngine/Utf8Bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ravlen::vt::kernels {

// Appends one cell's character as a scrollback line stores it: an empty cell is a 0 byte, a wide
// character's trailer nothing.
inline std::uint8_t* appendCellText(const Cell& cell, std::uint8_t* out) {
    const char32_t cp = cell.codepoint;
    if (cp - 1 < 0x7F) {
        *out++ = std::uint8_t(cp);
    } else if (cp >= 0x80) {
        out = appendUtf8(out, cp);
    } else if (!(cell.flags & CellFlag::wideTrailer)) {
        *out++ = 0;
    }
    return out;
}

namespace scalar {

// Length of the run of printable ASCII (0x20..0x7E) at p.
inline std::size_t printableRun(const std::uint8_t* p, const std::uint8_t* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint8_t* start = p;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // A byte below 0x20 or above 0x7E stops the run; carries only add false alarms.
        if ((((word - ones * 0x20) & ~word) | ((word + ones) | word)) & highs)
            break;
        p += 8;
    }
    while (p < end && *p >= 0x20 && *p < 0x7F)
        ++p;
    return std::size_t(p - start);
}

// Widens sixteen bytes to scalars.
inline void widen16(const std::uint8_t* p, char32_t* out) {
    for (std::size_t i = 0; i < 16; ++i)
        out[i] = p[i];
}

// Writes one cell per character: the pen's cell with the character in it.
inline void storeAscii(Cell* out, const Cell& proto, const char* text, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = proto;
        out[i].codepoint = char32_t(std::uint8_t(text[i]));
    }
}

// The cells a pen writes for a character of width one or two.
class PenStamp {
public:
    explicit PenStamp(const Cell& pen) : narrow_(pen), lead_(pen), trailer_(pen) {
        lead_.flags = std::uint16_t(lead_.flags | CellFlag::wide);
        trailer_.flags = std::uint16_t(trailer_.flags | CellFlag::wideTrailer);
    }
    void narrow(Cell* at, char32_t codepoint) const {
        *at = narrow_;
        at->codepoint = codepoint;
    }
    void wide(Cell* at, char32_t codepoint) const {
        at[0] = lead_;
        at[0].codepoint = codepoint;
        at[1] = trailer_;
    }

private:
    Cell narrow_, lead_, trailer_;
};

// Appends the text of the run of cells from `start` with `start`'s attributes (its width bits aside)
// and returns where the run ends. A trailer always belongs to the run of the wide character before
// it, whatever its extra says.
inline std::size_t appendRun(const Cell* cells, std::size_t start, std::size_t count, std::uint8_t*& out) {
    const Cell& first = cells[start];
    std::size_t j = start;
    for (; j < count; ++j) {
        const Cell& cell = cells[j];
        const bool same = cell.foreground == first.foreground && cell.background == first.background &&
                          cell.extra == first.extra &&
                          ((cell.flags ^ first.flags) & ~CellFlag::widthMask) == 0;
        if (!same && !(cell.flags & CellFlag::wideTrailer))
            break;
        out = appendCellText(cell, out);
    }
    return j;
}

} // namespace scalar

#if defined(__SSE2__)
namespace sse2 {

// Sixteen bytes at a time. Signed compares: bytes from 0x80 up are negative, so "below 0x20"
// catches them too.
inline std::size_t printableRun(const std::uint8_t* p, const std::uint8_t* end) {
    const std::uint8_t* start = p;
    const __m128i low = _mm_set1_epi8(0x20);
    const __m128i high = _mm_set1_epi8(0x7E);
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int stop =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes, low), _mm_cmpgt_epi8(bytes, high)));
        if (stop != 0)
            return std::size_t(p - start) + std::size_t(__builtin_ctz(unsigned(stop)));
        p += 16;
    }
    while (p < end && *p >= 0x20 && *p < 0x7F)
        ++p;
    return std::size_t(p - start);
}

inline void widen16(const std::uint8_t* p, char32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    __m128i* target = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(target + 0, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(target + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(target + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(target + 3, _mm_unpackhi_epi16(high, zero));
}

// The hot loop of plain output, so it stores whole 16-byte cells. A cell is four 32-bit lanes:
// character, foreground, background, flags and extra. The characters, widened to lanes, are
// interleaved with the foreground, then paired with the other two lanes.
inline void storeAscii(Cell* out, const Cell& proto, const char* text, std::size_t count) {
    const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&proto));
    const __m128i foreground = _mm_shuffle_epi32(base, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128i rest = _mm_shuffle_epi32(base, _MM_SHUFFLE(3, 2, 3, 2));
    const __m128i zero = _mm_setzero_si128();
    auto storeFour = [&](Cell* cells, __m128i characters) {
        const __m128i low = _mm_unpacklo_epi32(characters, foreground);
        const __m128i high = _mm_unpackhi_epi32(characters, foreground);
        __m128i* target = reinterpret_cast<__m128i*>(cells);
        _mm_storeu_si128(target + 0, _mm_unpacklo_epi64(low, rest));
        _mm_storeu_si128(target + 1, _mm_unpackhi_epi64(low, rest));
        _mm_storeu_si128(target + 2, _mm_unpacklo_epi64(high, rest));
        _mm_storeu_si128(target + 3, _mm_unpackhi_epi64(high, rest));
    };
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        storeFour(out + i, _mm_unpacklo_epi16(low, zero));
        storeFour(out + i + 4, _mm_unpackhi_epi16(low, zero));
        storeFour(out + i + 8, _mm_unpacklo_epi16(high, zero));
        storeFour(out + i + 12, _mm_unpackhi_epi16(high, zero));
    }
    if (i + 8 <= count) {
        const __m128i words =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + i)), zero);
        storeFour(out + i, _mm_unpacklo_epi16(words, zero));
        storeFour(out + i + 4, _mm_unpackhi_epi16(words, zero));
        i += 8;
    }
    for (; i < count; ++i) {
        const __m128i cell = _mm_or_si128(base, _mm_cvtsi32_si128(std::uint8_t(text[i])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), cell);
    }
}

// Whole cells stored with one instruction each, the character or-ed into the pen's empty lane.
class PenStamp {
public:
    explicit PenStamp(const Cell& pen)
        : narrow_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&pen))),
          lead_(_mm_or_si128(narrow_, _mm_set_epi32(CellFlag::wide, 0, 0, 0))),
          trailer_(_mm_or_si128(narrow_, _mm_set_epi32(CellFlag::wideTrailer, 0, 0, 0))) {}
    void narrow(Cell* at, char32_t codepoint) const {
        const __m128i cell = _mm_or_si128(narrow_, _mm_cvtsi32_si128(int(codepoint)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), cell);
    }
    void wide(Cell* at, char32_t codepoint) const {
        __m128i* target = reinterpret_cast<__m128i*>(at);
        _mm_storeu_si128(target, _mm_or_si128(lead_, _mm_cvtsi32_si128(int(codepoint))));
        _mm_storeu_si128(target + 1, trailer_);
    }

private:
    __m128i narrow_, lead_, trailer_;
};

// Every line that scrolls off the screen passes here: cells compared as whole lanes.
inline std::size_t appendRun(const Cell* cells, std::size_t start, std::size_t count, std::uint8_t*& out) {
    // The attribute lanes of a cell: all but the character and the width bits.
    const __m128i mask = _mm_set_epi32(int(0xFFFF'0000u | std::uint16_t(~CellFlag::widthMask)), -1, -1, 0);
    const __m128i key = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + start)), mask);
    std::size_t j = start;
    for (; j < count; ++j) {
        const __m128i cell =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + j)), mask);
        const bool same = _mm_movemask_epi8(_mm_cmpeq_epi8(cell, key)) == 0xFFFF;
        if (!same && !(cells[j].flags & CellFlag::wideTrailer))
            break;
        out = appendCellText(cells[j], out);
    }
    return j;
}

} // namespace sse2
namespace active = sse2;
#else
namespace active = scalar;
#endif

} // namespace ravlen::vt::kernels
