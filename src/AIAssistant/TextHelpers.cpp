#include "AIAssistant/TextHelpers.h"

#include "Support/Utf8.h"

#include <utf8proc.h>

namespace ravlen::text {

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHorizontalWhiteSpace(char32_t c) {
    return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isWhiteSpace(char32_t c) {
    return isHorizontalWhiteSpace(c) || isLineBreak(c);
}

bool isBlank(std::string_view text) {
    for (char32_t c : utf8::decode(text)) {
        if (!isWhiteSpace(c)) {
            return false;
        }
    }
    return true;
}

namespace {

template <class Predicate> std::string trimmed(std::string_view text, Predicate shouldTrim) {
    std::u32string scalars = utf8::decode(text);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && shouldTrim(scalars[begin])) {
        ++begin;
    }
    while (end > begin && shouldTrim(scalars[end - 1])) {
        --end;
    }
    return utf8::encode(std::u32string_view(scalars).substr(begin, end - begin));
}

} // namespace

std::string trimmedWhiteSpace(std::string_view text) {
    return trimmed(text, isWhiteSpace);
}
std::string trimmedHorizontal(std::string_view text) {
    return trimmed(text, isHorizontalWhiteSpace);
}
std::string trimmedSpacesAndTabs(std::string_view text) {
    return trimmed(text, [](char32_t c) { return c == U' ' || c == U'\t'; });
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t start = offset;
        const char32_t c = utf8::decodeNext(text, offset);
        if (isLineBreak(c)) {
            lines.push_back(std::move(line));
            line.clear();
            if (c == U'\r' && offset < text.size() && text[offset] == '\n') {
                ++offset;
            }
            continue;
        }
        line.append(text.substr(start, offset - start));
    }
    lines.push_back(std::move(line));
    return lines;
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
        const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
        if (category != UTF8PROC_CATEGORY_ND && category != UTF8PROC_CATEGORY_NL &&
            category != UTF8PROC_CATEGORY_NO) {
            return false;
        }
    }
    return true;
}

} // namespace ravlen::text
