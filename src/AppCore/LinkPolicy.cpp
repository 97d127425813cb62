#include "AppCore/LinkPolicy.h"

#include "Support/Utf8.h"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace ravlen::LinkPolicy {
namespace {

constexpr std::size_t alertCharacters = 300;

bool isControl(char32_t scalar) {
    return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F);
}

bool isBidirectionalFormatting(char32_t scalar) {
    return scalar == 0x061C || scalar == 0x200E || scalar == 0x200F ||
           (scalar >= 0x202A && scalar <= 0x202E) || (scalar >= 0x2066 && scalar <= 0x2069);
}

} // namespace

Decision decision(std::string_view scheme) {
    std::string lower(scheme);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character - 'A' + 'a');
    }
    if (lower == "http" || lower == "https" || lower == "mailto")
        return Decision::open;
    if (lower == "file")
        return Decision::reveal;
    if (lower == "javascript" || lower == "data" || lower == "vbscript")
        return Decision::refuse;
    return Decision::ask;
}

std::string escapedInvisibles(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char32_t scalar : utf8::decode(text)) {
        if (scalar <= 0x7F && isControl(scalar))
            result += fmt::format("\\x{:02X}", static_cast<unsigned>(scalar));
        else if (isControl(scalar) || isBidirectionalFormatting(scalar))
            result += fmt::format("\\u{{{:04X}}}", static_cast<unsigned>(scalar));
        else
            utf8::append(result, scalar);
    }
    return result;
}

std::string alertMessage(std::string_view linkText) {
    const std::vector<std::string_view> characters = utf8::graphemeClusters(linkText);
    std::size_t length = 0;
    for (std::size_t index = 0; index < characters.size() && index < alertCharacters; ++index)
        length += characters[index].size();
    return "A program in the terminal provided a link that opens another application:\n\n" +
           escapedInvisibles(linkText.substr(0, length));
}

} // namespace ravlen::LinkPolicy
