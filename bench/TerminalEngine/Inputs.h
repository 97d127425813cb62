#pragma once
// Generated terminal output for the engine's and the view's benchmarks: deterministic, the same bytes on
// every run and machine.

#include <array>
#include <cstddef>
#include <optional>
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
constexpr std::array allInputKinds = {InputKind::plainAscii,   InputKind::denseColour,
                                      InputKind::mixedUnicode, InputKind::cursorMotion,
                                      InputKind::longOsc,      InputKind::newUnicode};

// "ascii", "sgr", "unicode", "cursor", "osc", "new-unicode"
const char* nameOf(InputKind kind);
std::optional<InputKind> inputKindNamed(std::string_view name);

// At least `bytes` bytes of that kind (whole lines or whole redraw steps).
std::string generate(InputKind kind, std::size_t bytes = inputSize);

// 10,000 lines of 100 columns with a colour change every few cells.
std::string colouredHundredColumnLines(int lines);

} // namespace ravlen::vt::bench
