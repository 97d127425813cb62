/*
 * Builds small string helpers on Support's UTF-8 and Unicode code, taking views and returning
 * owned strings. The trims narrow the view first and sanitise what is left, while the splitters
 * copy the input's own bytes into their pieces. The two tests answer true for empty text, since
 * their loops meet no character that fails.
 */
#include "AIAssistant/TextHelpers.h"

#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <utf8proc.h>

namespace ravlen::text {

bool isBlank(std::string_view text) {
    for (char32_t c : utf8::decode(text)) {
        if (!unicode::isWhiteSpace(c)) {
            return false;
        }
    }
    return true;
}

std::string trimmedWhiteSpace(std::string_view text) {
    return utf8::sanitized(unicode::trimmed(text, unicode::isWhiteSpace));
}
std::string trimmedHorizontal(std::string_view text) {
    return utf8::sanitized(unicode::trimmed(text, unicode::isHorizontalWhiteSpace));
}
std::string trimmedSpacesAndTabs(std::string_view text) {
    return utf8::sanitized(unicode::trimmed(text, unicode::isSpaceOrTab));
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t c = utf8::decodeNext(text, offset);
        if (unicode::isLineBreak(c)) {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is emptied before it collects
            // the next line.
            line.clear();
            if (c == U'\r' && offset < text.size() && text[offset] == '\n') {
                ++offset;
            }
            continue;
        }
        line.append(text.substr(start, offset - start));
    }
    // Pushed even when empty: "" gives one empty line, and "a\r\n" gives "a" and "".
    lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
    // All ASCII, so a byte search cannot match inside a multi-byte UTF-8 sequence. A carriage
    // return is not a blank here and stays in its word.
    static constexpr std::string_view blanks = " \t\n";
    std::vector<std::string> words;
    std::size_t start = text.find_first_not_of(blanks);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(blanks, start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(blanks, end);
    }
    return words;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string result;
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        if (index > 0) {
            result += separator;
        }
        result += pieces[index];
    }
    return result;
}

std::string lowercased(std::string_view text) {
    return utf8::lowercased(text);
}

bool isAllNumeric(std::string_view text) {
    for (char32_t c : utf8::decode(text)) {
        // Categories beyond decimal digits count, so "½" passes, while "-1" and "1.5" fail on the
        // sign and the point.
        const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
        if (category != UTF8PROC_CATEGORY_ND && category != UTF8PROC_CATEGORY_NL &&
            category != UTF8PROC_CATEGORY_NO) {
            return false;
        }
    }
    return true;
}

} // namespace ravlen::text
