/*
 * Sorts links by scheme into open, reveal, ask or refuse, and writes the text of the question.
 * Schemes and hosts are lowercased before they are compared, and link text passes through the
 * escaping before it is put into the message.
 */
#include "AppCore/LinkPolicy.h"

#include "AIAssistant/ProposedCommand.h"
#include "Support/Utf8.h"

#include <string>
#include <vector>

namespace ravlen::LinkPolicy {
namespace {

constexpr std::size_t alertCharacters = 300;

bool isBidirectionalFormatting(char32_t scalar) {
    return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F ||
           (scalar >= 0x202A && scalar <= 0x202E) || (scalar >= 0x2066 && scalar <= 0x2069);
}

// Changes A to Z only, so the result does not depend on the locale and other bytes stay as they
// are.
std::string asciiLowercase(std::string_view text) {
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    return lower;
}

} // namespace

Decision decision(std::string_view scheme, std::string_view host) {
    const std::string lower = asciiLowercase(scheme);
    if (lower == "http" || lower == "https" || lower == "mailto")
        return Decision::open;
    // "LOCALHOST" is revealed like an empty host; the comparison is exact, so "localhost." is
    // refused.
    if (lower == "file")
        return host.empty() || asciiLowercase(host) == "localhost" ? Decision::reveal : Decision::refuse;
    if (lower == "javascript" || lower == "data" || lower == "vbscript")
        return Decision::refuse;
    return Decision::ask;
}

std::string escapedInvisibles(std::string_view text) {
    // Unlike a proposed command's display, a link shows its tabs escaped as well.
    return CommandText::escapedCharacters(text, [](char32_t scalar) {
        return CommandText::isControlCharacter(scalar) || isBidirectionalFormatting(scalar);
    });
}

std::string alertMessage(std::string_view linkText) {
    // Counts grapheme clusters but adds up their bytes, so the cut never splits a character. It is
    // made before escaping, so no escape is cut in half and the message can run longer than 300
    // characters.
    const std::vector<std::string_view> characters = utf8::graphemeClusters(linkText);
    std::size_t length = 0;
    for (std::size_t index = 0; index < characters.size() && index < alertCharacters; ++index)
        length += characters[index].size();
    return "A program in the terminal provided a link that opens another application:\n\n" +
           escapedInvisibles(linkText.substr(0, length));
}

} // namespace ravlen::LinkPolicy
