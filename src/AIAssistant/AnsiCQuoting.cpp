/*
 * Decodes the inside of a shell $'...' string, without its quotes, from code points to bytes. Each
 * escape is tried as a single letter first, then as a number or control character, and is
 * otherwise kept as written. A decoded zero ends the result at once, dropping whatever follows.
 */
#include "AIAssistant/AnsiCQuoting.h"

#include "Support/Utf8.h"

#include <cstdint>

namespace ravlen {
namespace {

int digitValue(char32_t c, int base) {
    int value = -1;
    if (c >= U'0' && c <= U'9') {
        value = static_cast<int>(c - U'0');
    } else if (c >= U'a' && c <= U'f') {
        value = static_cast<int>(c - U'a') + 10;
    } else if (c >= U'A' && c <= U'F') {
        value = static_cast<int>(c - U'A') + 10;
    }
    // A digit too large for the base is no digit: '8' gives -1 in base 8, while 'f' gives 15 in
    // base 16.
    return value < base ? value : -1;
}

// Reads up to `maximum` digits of `base` from `position`; nothing read gives no value.
bool readNumber(std::u32string_view body, std::size_t& position, int base, std::size_t maximum,
                std::uint32_t& value) {
    std::size_t count = 0;
    value = 0;
    // With no digit, position does not move, so the caller can still treat the escape as unknown.
    // The longest read, 8 hexadecimal digits, just fits the 32 bits of value.
    while (count < maximum && position < body.size() && digitValue(body[position], base) >= 0) {
        value = value * static_cast<std::uint32_t>(base) +
                static_cast<std::uint32_t>(digitValue(body[position], base));
        ++position;
        ++count;
    }
    return count > 0;
}

char simpleEscape(char32_t c) {
    switch (c) {
    case U'a':
        return '\a';
    case U'b':
        return '\b';
    case U'e':
    case U'E':
        return '\x1b';
    case U'f':
        return '\f';
    case U'n':
        return '\n';
    case U'r':
        return '\r';
    case U't':
        return '\t';
    case U'v':
        return '\v';
    case U'\\':
        return '\\';
    case U'\'':
        return '\'';
    case U'"':
        return '"';
    case U'?':
        return '?';
    default:
        // Zero can mean "not a simple escape" because none of the letters above stands for it.
        return 0;
    }
}

} // namespace

std::string decodeAnsiCQuoted(std::u32string_view body) {
    std::string out;
    std::size_t position = 0;
    while (position < body.size()) {
        const char32_t c = body[position++];
        // position is already past c here, so a backslash that ends the body has nothing to escape
        // and is kept.
        if (c != U'\\' || position == body.size()) {
            utf8::append(out, c);
            continue;
        }
        const char32_t escape = body[position++];
        std::uint32_t value = 0;
        if (const char simple = simpleEscape(escape)) {
            out.push_back(simple);
            continue;
        }
        if (digitValue(escape, 8) >= 0) {
            // The character just read is itself the first octal digit, so it is given back and
            // counts towards the three.
            --position;
            readNumber(body, position, 8, 3, value);
            // Three octal digits can exceed a byte: \777 is 511 and becomes 255, and \400 is 256
            // and becomes 0, which ends the result.
            value &= 0xFF;
        } else if (escape == U'x' && readNumber(body, position, 16, 2, value)) {
        } else if ((escape == U'u' && readNumber(body, position, 16, 4, value)) ||
                   (escape == U'U' && readNumber(body, position, 16, 8, value))) {
            if (value == 0) {
                break;
            }
            utf8::append(out, value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)
                                  ? static_cast<char32_t>(value)
                                  : U'\uFFFD');
            continue;
        } else if (escape == U'c' && position < body.size()) {
            const char32_t control = body[position++];
            // Keeps the low five bits: \ca is 0x61 and gives 1, and \c@ is 0x40 and gives 0, which
            // ends the result.
            value = control == U'?' ? 0x7F : (control & 0x1F);
        } else {
            // Not an escape the shell knows: the backslash stays.
            out.push_back('\\');
            utf8::append(out, escape);
            continue;
        }
        if (value == 0) {
            break;
        }
        // At most 0xFF here, so the cast keeps the full value as one raw byte, which need not be
        // valid UTF-8.
        out.push_back(static_cast<char>(value));
    }
    return out;
}

} // namespace ravlen
