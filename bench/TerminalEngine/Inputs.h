#pragma once
// Generated terminal output for the engine's and the view's benchmarks: deterministic, the same bytes on
// every run and machine.

#include "Support/CaseText.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace ravlen::vt::bench {

constexpr std::size_t inputSize = 32u << 20;

enum class InputKind {
    plainAscii,   // lines of printable ASCII
    denseColour,  // a 256-colour or truecolour change every few cells
    mixedUnicode, // CJK, emoji, combining marks and other scripts between words
    cursorMotion, // full-screen redraws of a 120x40 screen, as curses programs make them
    longOsc,      // titles, hyperlinks and clipboard writes of a few KiB
    newUnicode,   // wide and narrow characters never shown before, none repeated in its first 40,000
};
// At least `bytes` bytes of that kind (whole lines or whole redraw steps).
std::string generate(InputKind kind, std::size_t bytes = inputSize);

// 10,000 lines of 100 columns with a colour change every few cells.
std::string colouredHundredColumnLines(int lines);

// What each word of attributedWords carries besides its text.
enum class WordAttribute {
    none,
    distinctLinks,            // an OSC 8 hyperlink to a target of its own
    distinctUnderlineColours, // an underline in a truecolour of its own (SGR 58)
    distinctLinksAndColours,  // both, every other word
    sameLink,                 // one hyperlink shared by every word
};
// `words` words of ten characters, ten to a line of 110 columns: the same text whatever the attribute.
std::string attributedWords(WordAttribute attribute, int words);

} // namespace ravlen::vt::bench

namespace ravlen {
template <> struct CaseNames<vt::bench::InputKind> {
    static constexpr std::array<std::string_view, 6> names{"ascii",  "sgr", "unicode",
                                                           "cursor", "osc", "new-unicode"};
};
} // namespace ravlen
