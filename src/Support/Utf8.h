#pragma once
// UTF-8 and Unicode helpers shared by every module (utf8proc underneath).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::utf8 {

constexpr char32_t replacementCharacter = 0xFFFD;

// Decodes one scalar at `offset`, advancing it. Malformed, overlong, surrogate and out-of-range
// sequences decode as U+FFFD and consume one byte (the maximal-subpart rule is not needed here).
char32_t decodeNext(std::string_view text, std::size_t& offset);

// Every scalar of `text`, malformed bytes as U+FFFD.
std::u32string decode(std::string_view text);

void append(std::string& out, char32_t scalar);
std::string encode(std::u32string_view scalars);

bool isValid(std::string_view text);

// Replaces malformed sequences with U+FFFD.
std::string sanitized(std::string_view text);

// Extended grapheme clusters as slices of `text` (malformed bytes are their own cluster).
std::vector<std::string_view> graphemeClusters(std::string_view text);

std::string nfc(std::string_view text);
// Unicode default case folding (for case-insensitive comparison), result in NFC.
std::string caseFolded(std::string_view text);
// Lower-casing of each scalar.
std::string lowercased(std::string_view text);

// Terminal column width of a scalar: 0 for combining marks and most controls, 2 for East Asian wide
// and emoji presentation, 1 otherwise.
int columnWidth(char32_t scalar);

// Whether a scalar is a pictograph that emoji sequences are built on (Extended_Pictographic).
bool isExtendedPictographic(char32_t scalar);

std::size_t scalarCount(std::string_view text);

} // namespace ravlen::utf8
