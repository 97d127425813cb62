#pragma once
// How a unified diff is cut into rows and how each row is coloured. Rows are exactly the text's
// line-feed separated lines: a carriage return stays on its line, and no other break (U+2028, U+2029,
// form feed) starts a row.

#include "Views/Kit/WindowColours.h"

#include <QColor>

#include <string_view>
#include <vector>

namespace ravlen::DiffLines {

inline constexpr std::size_t maximumRows = 1500;

enum class Kind { added, removed, hunk, plain };

// At most `maximumRows` lines; an empty text is one empty line, and a final line feed ends in an empty one.
std::vector<std::string_view> rows(std::string_view text);
Kind kindOf(std::string_view line);
QColor colour(Kind kind, const WindowColours& palette);

} // namespace ravlen::DiffLines
