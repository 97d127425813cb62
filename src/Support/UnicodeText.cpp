/*
 * Decides from a scalar's Unicode general category, looked up with utf8proc, whether it belongs to
 * a word.
 */
#include "Support/UnicodeText.h"

#include <utf8proc.h>

namespace ravlen::unicode {

bool isWordCharacter(char32_t c) {
    // The underscore is connector punctuation (Pc), a category the switch does not accept, so it
    // needs its own test.
    if (c == U'_')
        return true;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

} // namespace ravlen::unicode
