#pragma once
// Deterministic terminal output for the view's benchmarks: the four kinds the throughput targets name.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::bench {

enum class InputKind { plainAscii, denseColour, mixedUnicode, cursorMotion };

std::optional<InputKind> inputKindNamed(std::string_view name); // "ascii", "sgr", "unicode", "cursor"
const char* nameOf(InputKind kind);

// At least `bytes` bytes of output of that kind (whole lines or whole redraw steps), the same on every call.
// `columns` and `rows` shape the cursor-motion redraws.
std::string generateInput(InputKind kind, std::size_t bytes, int columns = 120, int rows = 40);

} // namespace ravlen::bench
