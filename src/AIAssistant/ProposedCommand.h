#pragma once
// A command the application may run only after the user approved it, rated when it is made.

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/RiskAssessment.h"
#include "Support/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct ProposedCommand {
    Uuid id;
    // What will be written to the terminal: the proposal without control characters other than tab,
    // since those would be acted on by the terminal and the line editor, not shown.
    std::string text;
    // The proposal as it came, with those control characters escaped, for showing to the user.
    std::string displayText;
    std::optional<std::string> workingDirectory;
    std::optional<std::string> host;
    bool isMultiHost = false;
    RiskAssessment risk; // always the rating of `text`

    // The only way to make one: draws a fresh id and rates the text.
    static ProposedCommand make(std::string_view text, std::optional<std::string> workingDirectory,
                                std::optional<std::string> host, bool isMultiHost);
    // Several command lines at once, such as the lines one pasted chunk completes: each line loses its
    // control characters on its own, the lines are joined by line feeds and rated together.
    static ProposedCommand makeLines(const std::vector<std::string>& lines,
                                     std::optional<std::string> workingDirectory,
                                     std::optional<std::string> host, bool isMultiHost);

    bool operator==(const ProposedCommand&) const = default;
};

namespace CommandText {
// Control characters are Unicode's Cc: C0, DEL and C1.
bool isControlCharacter(char32_t scalar);
// Drops every control character except tab.
std::string withoutControlCharacters(std::string_view text);
// Writes each character `isEscaped` picks as \xHH (up to DEL) or \u{HHHH} (beyond), the rest as it is.
std::string escapedCharacters(std::string_view text, bool (*isEscaped)(char32_t));
// Writes every control character except tab as \xHH (C0 and DEL) or \u{HHHH} (C1).
std::string escapedControlCharacters(std::string_view text);
// Text to leave at a prompt for the user to edit: control characters other than tab removed and each
// line break (CR, LF or CR LF) one space, so nothing in it can make the line editor run the line.
std::string forPrompt(std::string_view text);
} // namespace CommandText

} // namespace ravlen
