#pragma once
// The small values a window shows or remembers: which inspector panel is open, the banner at its top
// and what switching the full-screen workspace on changed.

#include "Support/CaseText.h"
#include "Support/Uuid.h"

#include <array>

#include <string>
#include <string_view>

namespace ravlen {

enum class InspectorKind { assistant, git, hosts, snippets };

template <> struct CaseNames<InspectorKind> {
    static constexpr std::array<std::string_view, 4> names{"assistant", "git", "hosts", "snippets"};
};

struct Banner {
    enum class Style { info, warning, error };

    Uuid id = Uuid::random();
    Style style = Style::info;
    std::string text;

    static Banner make(Style style, std::string text) {
        return Banner{Uuid::random(), style, std::move(text)};
    }

    // A banner is identified by its id alone: the same id with another text is the same banner.
    bool operator==(const Banner& other) const { return id == other.id; }
};

// The window's sidebar, focus-mode and system full-screen flags when the full-screen workspace began.
struct WorkspaceFullScreenRestore {
    bool sidebarVisible = false;
    bool focusMode = false;
    bool wasFullScreen = false;
    bool operator==(const WorkspaceFullScreenRestore&) const = default;
};

} // namespace ravlen
