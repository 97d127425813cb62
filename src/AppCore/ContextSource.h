#pragma once
// Which terminal text goes with an assistant request. The case text is also the identifier and the label.

#include "Support/CaseText.h"

#include <array>
#include <string_view>

namespace ravlen {

enum class ContextSource { none, selection, screen };

template <> struct CaseNames<ContextSource> {
    static constexpr std::array<std::string_view, 3> names{"Nothing", "Selected text", "Last 60 lines"};
};

} // namespace ravlen
