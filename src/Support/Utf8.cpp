/*
 * Converts between UTF-8 bytes and Unicode scalars and uses utf8proc for normalization, case,
 * grapheme clusters and width. decodeNext reads the bytes and append writes them; the functions
 * that walk a text call decodeNext until the offset reaches the end. Malformed input does not stop
 * such a loop, since a bad byte yields U+FFFD and moves the offset by one. That one-byte step is
 * also how isValid and sanitized tell a bad byte from a real U+FFFD.
 */
#include "Support/Utf8.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace ravlen::utf8 {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// utf8proc_map allocates its output with malloc, so it has to be released with free.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

// Runs a utf8proc transformation over sanitized text.
std::string mapped(std::string_view text, int options) {
    // utf8proc_map fails on invalid UTF-8, so malformed bytes are replaced first.
    const std::string clean = sanitized(text);
    utf8proc_uint8_t* output = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(clean.data()),
                     static_cast<utf8proc_ssize_t>(clean.size()), &output, utf8proc_option_t(options));
    // Takes ownership before the length is tested, so both returns release the buffer.
    std::unique_ptr<utf8proc_uint8_t, FreeDeleter> owned(output);
    // On failure the caller gets the sanitized text untransformed, with no sign of the error.
    if (length < 0) {
        return clean;
    }
    return std::string(reinterpret_cast<const char*>(output), static_cast<std::size_t>(length));
}

} // namespace

// `offset` must be less than text.size(), as the first byte is read without a check.
char32_t decodeNext(std::string_view text, std::size_t& offset) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) {
        ++offset;
        return byte;
    }
    // The lead byte gives the length and the top bits; `minimum` is the smallest scalar that needs
    // this length, so a lower result is overlong. E2 82 AC starts with 2, grows to 0x82 and then
    // 0x20AC, which is at least 0x800 and accepted. C0 80 gives 0, below 0x80, and is rejected.
    std::size_t length = 0;
    char32_t scalar = 0;
    char32_t minimum = 0;
    if ((byte & 0xE0) == 0xC0) {
        length = 2, scalar = byte & 0x1F, minimum = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
        length = 3, scalar = byte & 0x0F, minimum = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
        length = 4, scalar = byte & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up.
        ++offset;
        return replacementCharacter;
    }
    if (offset + length > text.size()) {
        ++offset;
        return replacementCharacter;
    }
    for (std::size_t index = 1; index < length; ++index) {
        const auto next = static_cast<unsigned char>(text[offset + index]);
        // Only the lead byte is consumed, so the byte that broke the sequence is read again: E2 41
        // gives U+FFFD and then "A".
        if (!isContinuation(next)) {
            ++offset;
            return replacementCharacter;
        }
        scalar = (scalar << 6) | (next & 0x3F);
    }
    // ED A0 80 would be the surrogate 0xD800; it yields three U+FFFD, as its two continuation
    // bytes are then read alone.
    if (scalar < minimum || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        ++offset;
        return replacementCharacter;
    }
    offset += length;
    return scalar;
}

std::u32string decode(std::string_view text) {
    std::u32string scalars;
    scalars.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        scalars.push_back(decodeNext(text, offset));
    }
    return scalars;
}

void append(std::string& out, char32_t scalar) {
    // Scalars that UTF-8 cannot encode are replaced, so what is appended is well formed.
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
        scalar = replacementCharacter;
    }
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        // The reverse of decodeNext: 0x20AC is written as E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

std::string encode(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (char32_t scalar : scalars) {
        append(out, scalar);
    }
    return out;
}

bool isValid(std::string_view text) {
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        // Malformed input decodes as U+FFFD consuming one byte; a real U+FFFD consumes three.
        if (decodeNext(text, offset) == replacementCharacter && offset - start == 1) {
            return false;
        }
    }
    return true;
}

std::string sanitized(std::string_view text) {
    std::string out;
    // Only a first guess at the size: a malformed byte grows to the three bytes of U+FFFD.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t scalar = decodeNext(text, offset);
        if (scalar == replacementCharacter && offset - start == 1) {
            append(out, scalar);
        } else {
            out.append(text.substr(start, offset - start));
        }
    }
    return out;
}

std::vector<std::string_view> graphemeClusters(std::string_view text) {
    std::vector<std::string_view> clusters;
    // Carried from pair to pair, because some breaks depend on more than two scalars, as with the
    // regional indicators that make up flags.
    utf8proc_int32_t state = 0;
    std::size_t clusterStart = 0;
    char32_t previous = 0;
    bool first = true;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t scalar = decodeNext(text, offset);
        // A break lies before the current scalar, so the cluster ends at `start`. For "e", U+0301,
        // "x" the scalars start at 0, 1 and 3; the break at 3 yields bytes 0 to 3, and "x" is left
        // for the end.
        if (!first && utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                       static_cast<utf8proc_int32_t>(scalar), &state)) {
            clusters.push_back(text.substr(clusterStart, start - clusterStart));
            clusterStart = start;
        }
        previous = scalar;
        first = false;
    }
    // No break follows the last cluster, so it is added here; empty text yields none.
    if (clusterStart < text.size()) {
        clusters.push_back(text.substr(clusterStart));
    }
    return clusters;
}

std::string nfc(std::string_view text) {
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

std::string caseFolded(std::string_view text) {
    return mapped(text, UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD);
}

// Maps one scalar to one scalar, so lower-case forms of several scalars are not produced.
std::string lowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        append(out, static_cast<char32_t>(
                        utf8proc_tolower(static_cast<utf8proc_int32_t>(decodeNext(text, offset)))));
    }
    return out;
}

bool isExtendedPictographic(char32_t scalar) {
    // U+00A9 is the lowest Extended_Pictographic scalar, so smaller ones skip the table.
    return scalar >= 0xA9 && utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar))->boundclass ==
                                 UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

int columnWidth(char32_t scalar) {
    if (scalar < 0x20 || (scalar >= 0x7F && scalar < 0xA0)) {
        return 0;
    }
    if (scalar < 0x7F) {
        return 1;
    }
    const auto* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(scalar));
    // Spacing marks (Mc) are not listed and go on to the width lookup, while format characters
    // such as U+00AD take no column.
    if (property->category == UTF8PROC_CATEGORY_MN || property->category == UTF8PROC_CATEGORY_ME ||
        property->category == UTF8PROC_CATEGORY_CF || scalar == 0x200B) {
        return 0;
    }
    if (scalar >= 0x1160 && scalar <= 0x11FF) { // Hangul medial vowels and final consonants join the syllable
        return 0;
    }
    const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(scalar));
    // Whatever is not wide counts as 1 here, even if utf8proc reports 0.
    return width >= 2 ? 2 : 1;
}

std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    // A malformed byte counts as one scalar, in step with decode.
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        decodeNext(text, offset);
    }
    return count;
}

} // namespace ravlen::utf8
