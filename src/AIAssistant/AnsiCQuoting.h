#pragma once
// The text a dollar-single-quoted word ($'...') stands for once the shell has decoded its
// backslash escapes, as bash decodes them.

#include <string>
#include <string_view>

namespace ravlen {

// `body` is what stands between the quotes, escapes still written out. Octal and \x escapes give
// single bytes, \u and \U give the UTF-8 form of the code point; an escape that decodes to a zero
// byte ends the text there, as it ends the shell's string.
std::string decodeAnsiCQuoted(std::u32string_view body);

} // namespace ravlen
