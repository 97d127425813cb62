/*
 * Tests and trims text by decoded scalars rather than bytes, so a space of several bytes is one
 * blank and is not cut in half.
 */
#include "AppCore/BlankText.h"

#include "Support/Utf8.h"

#include <utf8proc.h>

namespace ravlen::BlankText {

namespace {

bool isBlankScalar(char32_t scalar) {
    return scalar == U'\t' ||
           utf8proc_category(static_cast<utf8proc_int32_t>(scalar)) == UTF8PROC_CATEGORY_ZS;
}

} // namespace

bool isBlank(std::string_view text) {
    // Empty text has no scalar to fail the test, so it counts as blank.
    for (char32_t scalar : utf8::decode(text)) {
        if (!isBlankScalar(scalar))
            return false;
    }
    return true;
}

std::string trimmed(std::string_view text) {
    std::u32string scalars = utf8::decode(text);
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && isBlankScalar(scalars[begin]))
        ++begin;
    // In all-blank text begin has already reached end, so this loop does not run and the result is
    // empty.
    while (end > begin && isBlankScalar(scalars[end - 1]))
        --end;
    return utf8::encode(std::u32string_view(scalars).substr(begin, end - begin));
}

} // namespace ravlen::BlankText
