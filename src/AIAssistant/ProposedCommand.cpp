/*
 * Turns proposed command text into one form for the terminal and one for display, and rates the
 * first. The helpers decode UTF-8 before testing, so a C1 control such as U+0085 is judged as one
 * character, not by its bytes. Both factories derive the two forms from the same input and pass
 * them to one function that adds the id and the risk.
 */
#include "AIAssistant/ProposedCommand.h"

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "Support/Utf8.h"

#include <fmt/format.h>

namespace ravlen {

namespace CommandText {

bool isControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string withoutControlCharacters(std::string_view text) {
    std::string result;
    for (char32_t c : utf8::decode(text)) {
        if (c == U'\t' || !isControlCharacter(c)) {
            utf8::append(result, c);
        }
    }
    return result;
}

std::string escapedCharacters(std::string_view text, bool (*isEscaped)(char32_t)) {
    std::string result;
    result.reserve(text.size());
    for (char32_t c : utf8::decode(text)) {
        if (!isEscaped(c)) {
            utf8::append(result, c);
        } else if (c <= 0x7F) {
            // Escape (0x1B) becomes \x1B.
            result += fmt::format("\\x{:02X}", static_cast<unsigned>(c));
        } else {
            result += fmt::format("\\u{{{:04X}}}", static_cast<unsigned>(c));
        }
    }
    return result;
}

std::string escapedControlCharacters(std::string_view text) {
    return escapedCharacters(text, [](char32_t c) { return c != U'\t' && isControlCharacter(c); });
}

std::string forPrompt(std::string_view text) {
    std::string result;
    const std::u32string scalars = utf8::decode(text);
    for (std::size_t index = 0; index < scalars.size(); ++index) {
        const char32_t c = scalars[index];
        if (c == U'\r' || c == U'\n') {
            // Skipping the line feed makes "a\r\nb" into "a b" with one space.
            if (c == U'\r' && index + 1 < scalars.size() && scalars[index + 1] == U'\n')
                ++index;
            result += ' ';
        } else if (c == U'\t' || !isControlCharacter(c)) {
            utf8::append(result, c);
        }
    }
    return result;
}

} // namespace CommandText

namespace {

ProposedCommand rated(std::string text, std::string displayText, std::optional<std::string> workingDirectory,
                      std::optional<std::string> host, bool isMultiHost) {
    ProposedCommand proposal;
    proposal.id = Uuid::random();
    proposal.text = std::move(text);
    proposal.displayText = std::move(displayText);
    proposal.workingDirectory = std::move(workingDirectory);
    proposal.host = std::move(host);
    proposal.isMultiHost = isMultiHost;
    // Reads the member, because the parameter `text` has been moved from by now.
    proposal.risk = CommandRiskAnalyzer::assess(proposal.text, isMultiHost);
    return proposal;
}

} // namespace

ProposedCommand ProposedCommand::make(std::string_view text, std::optional<std::string> workingDirectory,
                                      std::optional<std::string> host, bool isMultiHost) {
    // Both forms start from the raw text, so a character dropped from the first still shows,
    // escaped, in the second.
    return rated(CommandText::withoutControlCharacters(text), CommandText::escapedControlCharacters(text),
                 std::move(workingDirectory), std::move(host), isMultiHost);
}

ProposedCommand ProposedCommand::makeLines(const std::vector<std::string>& lines,
                                           std::optional<std::string> workingDirectory,
                                           std::optional<std::string> host, bool isMultiHost) {
    std::string text;
    std::string display;
    // Each line is cleaned before joining because a line feed is itself a control character and
    // would be dropped from the joined text. One inside an element is lost: "a\nb" becomes "ab".
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) {
            text += '\n';
            display += '\n';
        }
        text += CommandText::withoutControlCharacters(lines[index]);
        display += CommandText::escapedControlCharacters(lines[index]);
    }
    return rated(std::move(text), std::move(display), std::move(workingDirectory), std::move(host),
                 isMultiHost);
}

} // namespace ravlen
