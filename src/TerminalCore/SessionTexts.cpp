/*
 * Composes each note as line break, style, text, reset, line break, so it stands on its own row
 * and leaves no style on later output.
 */
#include "TerminalCore/SessionTexts.h"

#include "Support/Utf8.h"
#include "TerminalCore/SessionStatus.h"

namespace ravlen::SessionTexts {
namespace {

constexpr std::string_view reset = "\x1b[0m";
constexpr std::string_view dim = "\x1b[2m";
constexpr std::string_view red = "\x1b[31m";
constexpr std::string_view lineBreak = "\r\n";

std::string withoutControls(std::string_view text) {
    std::string out;
    for (char32_t scalar : utf8::decode(text)) {
        // Drops C0, DEL and C1, line breaks and tabs included: "\x1b[31m" is left as the plain
        // text "[31m".
        if (scalar >= 0x20 && !(scalar >= 0x7F && scalar <= 0x9F))
            utf8::append(out, scalar);
    }
    return out;
}

std::string dimLine(std::string_view text) {
    std::string out;
    // The first reset clears any style the program left on, which dim alone would add to.
    out.append(lineBreak).append(reset).append(dim).append("[").append(text).append("]").append(reset).append(
        lineBreak);
    return out;
}

} // namespace

std::string startFailure(std::string_view errorDescription) {
    std::string out;
    out.append(lineBreak).append(red).append("Ravlen could not start the session: ");
    // Only the description is filtered; filtering the whole line would strip its own colour
    // sequences.
    out.append(withoutControls(errorDescription)).append(reset).append(lineBreak);
    return out;
}

std::string exitLine(const PTYExitStatus& status) {
    return dimLine(exitReport(status));
}

std::string restartSeparator() {
    return dimLine("new process started \u2014 earlier output above belongs to the previous one");
}

} // namespace ravlen::SessionTexts
