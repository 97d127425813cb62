/*
 * Builds strings of terminal output, escape sequences included, for benchmarks to feed to a
 * terminal. generate picks a generator by kind, and that generator appends to a string until it
 * holds the bytes asked for, so the result can run past them. The two functions after it count
 * lines or words instead. Where choices are drawn, each call makes its own Random from one fixed
 * seed, so no call changes what another returns.
 */
#include "Inputs.h"

#include "Support/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ravlen::vt::bench {

namespace {

// Xorshift with 64 bits of state. The state must not be zero, because shifting and xoring zero
// gives zero for ever. Another seed or shift changes every input drawn from it, so throughput
// measured before and after would no longer compare.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return std::uint32_t(state >> 16);
    }
    // Gives 0 to bound - 1; the bound must be positive, as zero would divide by zero.
    int below(int bound) { return int(next() % std::uint32_t(bound)); }
};

void appendWord(std::string& out, Random& random) {
    const int length = 2 + random.below(9);
    for (int i = 0; i < length; ++i)
        out += char('a' + random.below(26));
}

// Characters never shown before, one after another: CJK ideographs (with their extension A), Hangul
// syllables, then symbols, arrows and emoji, in lines of 110 columns. Only after about 40,000
// characters does it start again.
std::string newUnicode(std::size_t bytes) {
    struct Range {
        char32_t first;
        char32_t last;
        int width;
    };
    static constexpr Range ranges[] = {
        {0x4E00, 0x9FFF, 2}, {0x3400, 0x4DBF, 2}, {0xAC00, 0xD7A3, 2},   {0x2190, 0x21FF, 1},
        {0x2200, 0x22FF, 1}, {0x0400, 0x04FF, 1}, {0x1F300, 0x1F5FF, 2},
    };
    std::string out;
    out.reserve(bytes + 256);
    int column = 0;
    while (out.size() < bytes) {
        for (const Range& range : ranges) {
            // The size is tested for each character because a range can be far longer than what is
            // left: the first alone is 20,992 characters of three bytes.
            for (char32_t codepoint = range.first; codepoint <= range.last && out.size() < bytes;
                 ++codepoint) {
                utf8::append(out, codepoint);
                column += range.width;
                // A wide character placed at column 109 ends the line at 111, still short of a
                // 120-column terminal's edge.
                if (column >= 110) {
                    out += "\r\n";
                    column = 0;
                }
            }
        }
    }
    return out;
}

std::string plainAsciiLines(std::size_t bytes) {
    Random random;
    std::string out;
    // The size is tested only between lines of at most 121 bytes, so the spare 256 take the last
    // one without a reallocation.
    out.reserve(bytes + 256);
    while (out.size() < bytes) {
        // 20 to 119 characters, so that no line wraps in 120 columns.
        const int length = 20 + random.below(100);
        for (int i = 0; i < length; ++i)
            out += char(0x20 + random.below(95));
        out += "\r\n";
    }
    return out;
}

std::string denseColour(std::size_t bytes) {
    Random random;
    std::string out;
    out.reserve(bytes + 256);
    int column = 0;
    while (out.size() < bytes) {
        switch (random.below(4)) {
        case 0:
            out += "\x1b[38;5;" + std::to_string(random.below(256)) + "m";
            break;
        case 1:
            out += "\x1b[48;5;" + std::to_string(random.below(256)) + "m";
            break;
        case 2:
            out += "\x1b[38;2;" + std::to_string(random.below(256)) + ";" +
                   std::to_string(random.below(256)) + ";" + std::to_string(random.below(256)) + "m";
            break;
        default:
            out += "\x1b[0;1m";
            break;
        }
        const int cells = 2 + random.below(5);
        for (int i = 0; i < cells; ++i)
            out += char('!' + random.below(94));
        // Only the printed cells count, since the escape sequences take no columns. A line ends at
        // 110 to 115 of them.
        column += cells;
        if (column >= 110) {
            out += "\x1b[0m\r\n";
            column = 0;
        }
    }
    return out;
}

std::string mixedUnicode(std::size_t bytes) {
    Random random;
    std::string out;
    out.reserve(bytes + 256);
    int column = 0;
    while (out.size() < bytes) {
        switch (random.below(6)) {
        case 0: // CJK, wide
            utf8::append(out, char32_t(0x4E00 + random.below(0x5000)));
            column += 2;
            break;
        case 1: // a letter with a combining mark
            out += char('a' + random.below(26));
            utf8::append(out, char32_t(0x0300 + random.below(0x30)));
            column += 1;
            break;
        case 2: // emoji
            utf8::append(out, char32_t(0x1F600 + random.below(0x40)));
            column += 2;
            break;
        case 3: // Latin-1, Greek, Cyrillic
            utf8::append(out, char32_t(0x00C0 + random.below(0x300)));
            column += 1;
            break;
        default:
            appendWord(out, random);
            out += ' ';
            // The word and its space take 3 to 11 columns; counting 12 spares measuring them and
            // only makes the line break earlier.
            column += 12;
            break;
        }
        if (column >= 100) {
            out += "\r\n";
            column = 0;
        }
    }
    return out;
}

std::string cursorMotion(std::size_t bytes) {
    // Full-screen redraws as a curses program makes them: position, colour, a few cells, erase.
    Random random;
    std::string out;
    out.reserve(bytes + 256);
    while (out.size() < bytes) {
        out += "\x1b[H";
        // A redraw is completed once begun, so the output never stops between a position and its
        // cells. Rows and columns are drawn from 1, as the sequence counts them, up to 40 and 120.
        for (int update = 0; update < 200; ++update) {
            out += "\x1b[" + std::to_string(1 + random.below(40)) + ";" +
                   std::to_string(1 + random.below(120)) + "H";
            if (random.below(3) == 0)
                out += "\x1b[3" + std::to_string(random.below(8)) + "m";
            const int cells = 1 + random.below(8);
            for (int i = 0; i < cells; ++i)
                out += char('0' + random.below(10));
            if (random.below(8) == 0)
                out += "\x1b[K";
            if (random.below(4) == 0)
                out += "\x1b[m";
        }
    }
    return out;
}

std::string longOsc(std::size_t bytes) {
    // Titles, hyperlinks and clipboard writes, each a few KiB, between a little text.
    Random random;
    std::string out;
    out.reserve(bytes + 65536);
    while (out.size() < bytes) {
        switch (random.below(3)) {
        case 0: {
            // The title ends with BEL and the other two kinds with ESC \, so both terminators of
            // an OSC string get parsed.
            out += "\x1b]2;";
            for (int i = 0; i < 4000; ++i)
                out += char('a' + (i % 26));
            out += "\x07";
            break;
        }
        case 1: {
            // The target is the same each time and only the id differs. The empty OSC 8 after the
            // link text closes the link, so the text that follows is outside it.
            out += "\x1b]8;id=" + std::to_string(random.below(1000)) + ";https://example.com/";
            for (int i = 0; i < 3000; ++i)
                out += char('a' + (i % 26));
            out += "\x1b\\link\x1b]8;;\x1b\\";
            break;
        }
        default: {
            out += "\x1b]52;c;";
            // 6,000 is a multiple of four, so the base64 payload consists of whole groups and
            // needs no padding.
            for (int i = 0; i < 6000; ++i)
                out += "QUJD"[i % 4];
            out += "\x1b\\";
            break;
        }
        }
        out += "text\r\n";
    }
    return out;
}

} // namespace

std::string generate(InputKind kind, std::size_t bytes) {
    switch (kind) {
    case InputKind::plainAscii:
        return plainAsciiLines(bytes);
    case InputKind::denseColour:
        return denseColour(bytes);
    case InputKind::mixedUnicode:
        return mixedUnicode(bytes);
    case InputKind::cursorMotion:
        return cursorMotion(bytes);
    case InputKind::longOsc:
        return longOsc(bytes);
    case InputKind::newUnicode:
        return newUnicode(bytes);
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler that
    // warns about switches can point out a kind not handled.
    return {};
}

std::string colouredHundredColumnLines(int lines) {
    Random random;
    std::string out;
    for (int line = 0; line < lines; ++line) {
        int column = 0;
        while (column < 100) {
            out += "\x1b[38;5;" + std::to_string(random.below(256)) + "m";
            // The last run is cut to fit: at column 95 a draw of 8 becomes 5, so that each line is
            // exactly 100 columns.
            const int cells = std::min(4 + random.below(8), 100 - column);
            for (int i = 0; i < cells; ++i)
                out += char('!' + random.below(94));
            column += cells;
        }
        out += "\x1b[0m\r\n";
    }
    return out;
}

std::string attributedWords(WordAttribute attribute, int words) {
    std::string out;
    char text[16];
    for (int word = 0; word < words; ++word) {
        // Six digits keep words at ten characters up to 999,999; longer numbers still fit the
        // buffer but widen the word.
        std::snprintf(text, sizeof text, "item%06d", word);
        const bool linked = attribute == WordAttribute::distinctLinks ||
                            attribute == WordAttribute::sameLink ||
                            (attribute == WordAttribute::distinctLinksAndColours && word % 2 == 0);
        const bool coloured = attribute == WordAttribute::distinctUnderlineColours ||
                              (attribute == WordAttribute::distinctLinksAndColours && word % 2 == 1);
        if (linked) {
            out += "\x1b]8;;https://example.com/";
            out += attribute == WordAttribute::sameLink ? "shared" : text;
            out += "\x1b\\";
        }
        if (coloured) {
            // The low 24 bits of the word's number are its colour, so colours repeat only after
            // 16,777,216 words: word 70,000 gives 1:17:112. The empty field is the colour space.
            out += "\x1b[4;58:2::" + std::to_string(word >> 16 & 0xFF) + ":" +
                   std::to_string(word >> 8 & 0xFF) + ":" + std::to_string(word & 0xFF) + "m";
        }
        out += text;
        // Attributes end before the separator, so spaces and line breaks carry none.
        if (coloured)
            out += "\x1b[24;59m";
        if (linked)
            out += "\x1b]8;;\x1b\\";
        out += word % 10 == 9 ? "\r\n" : " ";
    }
    return out;
}

} // namespace ravlen::vt::bench
