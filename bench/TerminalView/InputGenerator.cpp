/*
 * Builds synthetic terminal output, bytes and escape sequences, by repeatedly appending whole
 * lines or whole screen redraws until a requested size is reached. Each call seeds its own
 * generator, and the helpers that append text draw from it in turn, so one draw added or removed
 * changes everything after it. The name lookups translate between kinds and the words that select
 * them.
 */
#include "InputGenerator.h"

#include <array>
#include <cstdint>

namespace ravlen::bench {
namespace {

// A small fixed generator: the inputs must be identical from run to run and machine to machine.
class Random {
public:
    std::uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^64, which the recurrence relies on. The low bits of
        // such a generator repeat quickly, so only the top 31 are returned.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // Gives 0 to limit - 1. The limit must be positive, since zero would divide by zero.
    int below(int limit) { return static_cast<int>(next() % static_cast<std::uint32_t>(limit)); }

private:
    std::uint64_t state_ = 0x5EED;
};

void appendPrintable(std::string& out, Random& random, int count) {
    // Codes run from 33 ('!') to 32 + 1 + 93 = 126 ('~'), so no space, control character or DEL
    // gets in.
    for (int index = 0; index < count; ++index) out += char(' ' + 1 + random.below(94));
}

void plainLine(std::string& out, Random& random) {
    appendPrintable(out, random, 40 + random.below(80));
    out += '\n';
}

void colourLine(std::string& out, Random& random) {
    int written = 0;
    // A target, not a cap: the last run is written whole, so 118 written of 119 can become 123.
    const int width = 60 + random.below(60);
    while (written < width) {
        switch (random.below(4)) {
        case 0: out += "\x1b[38;5;" + std::to_string(random.below(256)) + 'm'; break;
        case 1:
            out += "\x1b[48;2;" + std::to_string(random.below(256)) + ';' + std::to_string(random.below(256)) + ';' +
                   std::to_string(random.below(256)) + 'm';
            break;
        case 2: out += "\x1b[" + std::to_string(31 + random.below(7)) + ";1m"; break;
        default: out += "\x1b[0m"; break;
        }
        const int run = 2 + random.below(4);
        appendPrintable(out, random, run);
        written += run;
    }
    // The reset keeps colours from running into the next line.
    out += "\x1b[0m\n";
}

void unicodeLine(std::string& out, Random& random) {
    // Each piece holds complete UTF-8 sequences, so joining them in random order never splits a
    // character.
    static constexpr std::array<std::string_view, 14> pieces = {
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",           // CJK, wide
        "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4",           // Hangul, wide
        "e\xcc\x81",                                      // e + combining acute
        "a\xcc\x88\xcc\xa3",                              // a + two combining marks
        "\xf0\x9f\x98\x80",                               // emoji, wide
        "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",               // emoji + skin tone modifier
        "\xce\xb1\xce\xb2\xce\xb3\xce\xb4",               // Greek
        "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", // Cyrillic
        "\xe2\x94\x80\xe2\x94\x82\xe2\x94\x8c\xe2\x94\x90", // box drawing
        "\xe2\x96\x88\xe2\x96\x91",                       // blocks
        "caf\xc3\xa9 ",                                   // Latin-1
        "plain ascii ",
        "\xe2\x86\x92\xe2\x9c\x93 ",                      // arrows and symbols
        "\xef\xbc\xa1\xef\xbc\xa2",                       // fullwidth Latin
    };
    const int count = 8 + random.below(10);
    for (int index = 0; index < count; ++index) out += pieces[static_cast<std::size_t>(random.below(int(pieces.size())))];
    out += '\n';
}

// One step of a full-screen program's redraw: move about, write short fields, clear to the end of lines,
// sometimes scroll a region, as top-like and editor-like programs do.
void cursorStep(std::string& out, Random& random, int columns, int rows) {
    out += "\x1b[H";
    for (int row = 1; row <= rows; ++row) {
        out += "\x1b[" + std::to_string(row) + ";1H";
        int column = 1;
        // The margin of 12 matches the largest jump: at 120 columns the last start is 107, and 107
        // + 12 = 119 is still on the row. Below 14 columns no fields are written.
        while (column < columns - 12) {
            const int jump = 1 + random.below(12);
            column += jump;
            out += "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
            if (random.below(3) == 0) out += "\x1b[" + std::to_string(30 + random.below(8)) + 'm';
            const int field = 3 + random.below(8);
            appendPrintable(out, random, field);
            column += field;
        }
        out += "\x1b[0m\x1b[K";
    }
    if (random.below(4) == 0) {
        // With 40 rows the region is 5 to 38. Setting it moves the cursor, so the cursor is then
        // put on the bottom line, where each newline scrolls the region. The final sequence
        // restores full-screen scrolling. The region needs at least 8 rows.
        out += "\x1b[5;" + std::to_string(rows - 2) + "r\x1b[" + std::to_string(rows - 2) + ";1H\n\n\x1b[r";
    }
}

} // namespace

// Matching is exact and case-sensitive. Keep the words in step with nameOf.
std::optional<InputKind> inputKindNamed(std::string_view name) {
    if (name == "ascii") return InputKind::plainAscii;
    if (name == "sgr") return InputKind::denseColour;
    if (name == "unicode") return InputKind::mixedUnicode;
    if (name == "cursor") return InputKind::cursorMotion;
    return std::nullopt;
}

const char* nameOf(InputKind kind) {
    switch (kind) {
    case InputKind::plainAscii: return "ascii";
    case InputKind::denseColour: return "sgr";
    case InputKind::mixedUnicode: return "unicode";
    case InputKind::cursorMotion: return "cursor";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::string generateInput(InputKind kind, std::size_t bytes, int columns, int rows) {
    Random random;
    std::string out;
    // The spare room is for the last unit, which may run past the requested size.
    out.reserve(bytes + 64 * 1024);
    // Size is checked only between units, so none is cut short; zero bytes gives an empty string.
    while (out.size() < bytes) {
        switch (kind) {
        case InputKind::plainAscii: plainLine(out, random); break;
        case InputKind::denseColour: colourLine(out, random); break;
        case InputKind::mixedUnicode: unicodeLine(out, random); break;
        case InputKind::cursorMotion: cursorStep(out, random, columns, rows); break;
        }
    }
    return out;
}

} // namespace ravlen::bench
