#pragma once
// The small values a window shows or remembers: which inspector panel is open, the banner at its top
// and what switching the full-screen workspace on changed.

#include "Support/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

enum class InspectorKind { assistant, git, hosts, snippets };

namespace InspectorKinds {
const std::vector<InspectorKind>& allCases();
std::string_view rawValue(InspectorKind kind);
std::optional<InspectorKind> fromRawValue(std::string_view text); // exact text only
} // namespace InspectorKinds

struct Banner {
    enum class Style { info, warning, error };

    Uuid id = Uuid::random();
    Style style = Style::info;
    std::string text;

    static Banner make(Style style, std::string text) { return Banner{Uuid::random(), style, std::move(text)}; }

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
