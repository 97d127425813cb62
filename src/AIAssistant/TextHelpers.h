#pragma once
// Small text helpers shared inside the assistant engine.

#include <string>
#include <string_view>
#include <vector>

namespace ravlen::text {

// The character classes are Support's (Support/UnicodeText.h). Trimming replaces malformed bytes.
bool isBlank(std::string_view text);                  // nothing but Unicode white space
std::string trimmedWhiteSpace(std::string_view text); // Unicode white space and line breaks at both ends
std::string trimmedHorizontal(std::string_view text); // horizontal white space at both ends
std::string trimmedSpacesAndTabs(std::string_view text);

// Splits at every line break (a carriage return and line feed together are one), keeping empty lines.
std::vector<std::string> splitLines(std::string_view text);

// The words between runs of spaces, tabs and line feeds, as the shell splits an unquoted expansion.
std::vector<std::string> splitAtBlanks(std::string_view text);
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);
std::string lowercased(std::string_view text);
// Every scalar is a Unicode number (Nd, Nl or No); true for the empty text.
bool isAllNumeric(std::string_view text);

} // namespace ravlen::text
