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

std::string escapedControlCharacters(std::string_view text) {
    std::string result;
    for (char32_t c : utf8::decode(text)) {
        if (c == U'\t' || !isControlCharacter(c)) {
            utf8::append(result, c);
        } else if (c <= 0x7F) {
            result += fmt::format("\\x{:02X}", static_cast<unsigned>(c));
        } else {
            result += fmt::format("\\u{{{:04X}}}", static_cast<unsigned>(c));
        }
    }
    return result;
}

} // namespace CommandText

ProposedCommand ProposedCommand::make(std::string_view text, std::optional<std::string> workingDirectory,
                                      std::optional<std::string> host, bool isMultiHost) {
    ProposedCommand proposal;
    proposal.id = Uuid::random();
    proposal.text = CommandText::withoutControlCharacters(text);
    proposal.displayText = CommandText::escapedControlCharacters(text);
    proposal.workingDirectory = std::move(workingDirectory);
    proposal.host = std::move(host);
    proposal.isMultiHost = isMultiHost;
    proposal.risk = CommandRiskAnalyzer::assess(proposal.text, isMultiHost);
    return proposal;
}

} // namespace ravlen
