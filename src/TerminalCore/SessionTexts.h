#pragma once
// The lines a session writes into its own terminal, as if its program had printed them; they never
// reach the program.

#include "PTYProcess/PTYExitStatus.h"

#include <string>
#include <string_view>

namespace ravlen::SessionTexts {

// Red, after a failed spawn. Control characters in the description are dropped, so nothing in it (a
// configured program path, say) can act as an escape sequence.
std::string startFailure(std::string_view errorDescription);
// Dim, once the process has ended.
std::string exitLine(const PTYExitStatus& status);
// Dim, between the output of a replaced process and its successor.
std::string restartSeparator();

} // namespace ravlen::SessionTexts
