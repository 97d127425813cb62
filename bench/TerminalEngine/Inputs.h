#pragma once
// Generated terminal output for the benchmarks: deterministic, at least 32 MiB each.

#include <string>

namespace ravlen::vt::bench {

constexpr std::size_t inputSize = 32u << 20;

std::string plainAsciiLines();
std::string denseColour();
std::string mixedUnicode();
std::string cursorMotion();
std::string longOsc();
// 10,000 lines of 100 columns with a colour change every few cells.
std::string colouredHundredColumnLines(int lines);

} // namespace ravlen::vt::bench
