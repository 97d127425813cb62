/*
 * Turns bytes into padded Base64 and back, three bytes to four characters, with the decode table
 * derived from the same alphabet the encoder uses. Decoding strips the padding first and works out
 * the byte count from what remains, so padded and unpadded text take one path, and a single bad
 * character discards the whole result.
 */
#include "TerminalEngine/Base64.h"

#include <array>
#include <cstdint>

namespace ravlen::vt::base64 {

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by the unsigned byte value; -1 marks characters outside the alphabet.
constexpr std::array<std::int8_t, 256> decodeTable = [] {
    std::array<std::int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[std::uint8_t(alphabet[i])] = std::int8_t(i);
    return table;
}();
} // namespace

std::string encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Each byte goes through uint8_t first: where char is signed, a byte from 0x80 up would
        // otherwise sign-extend and overwrite the bits of its neighbours.
        const std::uint32_t v = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes are left, padded with zero bits. A single 0x41 becomes 0x410000, whose top
    // two groups are both 16, giving "QQ==".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (rest == 2)
            v |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    // A lone leftover character carries six bits, too few for a byte.
    if (text.size() % 4 == 1)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        const int a = decodeTable[std::uint8_t(text[i])], b = decodeTable[std::uint8_t(text[i + 1])],
                  c = decodeTable[std::uint8_t(text[i + 2])], d = decodeTable[std::uint8_t(text[i + 3])];
        // The -1 entries have the sign bit set, so the OR is negative as soon as one of the four
        // is invalid.
        if ((a | b | c | d) < 0)
            return std::nullopt;
        const std::uint32_t v =
            (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
        out += char(v >> 16);
        out += char((v >> 8) & 0xFF);
        out += char(v & 0xFF);
    }
    const std::size_t rest = text.size() - i;
    // Two characters give one byte and three give two; the spare low bits are dropped.
    if (rest >= 2) {
        const int a = decodeTable[std::uint8_t(text[i])], b = decodeTable[std::uint8_t(text[i + 1])];
        const int c = rest == 3 ? decodeTable[std::uint8_t(text[i + 2])] : 0;
        if ((a | b | c) < 0)
            return std::nullopt;
        const std::uint32_t v = (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6);
        out += char(v >> 16);
        if (rest == 3)
            out += char((v >> 8) & 0xFF);
    }
    return out;
}

} // namespace ravlen::vt::base64
