#pragma once
// Blanks as names and typed fields count them: spaces of any of Unicode's space kinds and tabs. Line
// breaks are not blanks, so a name made of a line break is still a name.

#include <string>
#include <string_view>

namespace ravlen::BlankText {

bool isBlank(std::string_view text);
// The text without the blanks at either end.
std::string trimmed(std::string_view text);

} // namespace ravlen::BlankText
