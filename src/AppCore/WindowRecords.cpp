/*
 * Converts inspector kinds to and from their text names; reading a name compares it with what
 * writing gives for each kind, so both directions share one table.
 */
#include "AppCore/WindowRecords.h"

#include <array>

namespace ravlen::InspectorKinds {

namespace {
// Indexed by the enumerator's value, so its order must follow the declaration of `InspectorKind`.
constexpr std::array<std::string_view, 4> names{"assistant", "git", "hosts", "snippets"};
}

const std::vector<InspectorKind>& allCases() {
    static const std::vector<InspectorKind> cases{InspectorKind::assistant, InspectorKind::git, InspectorKind::hosts,
                                                  InspectorKind::snippets};
    return cases;
}

std::string_view rawValue(InspectorKind kind) { return names[static_cast<std::size_t>(kind)]; }

std::optional<InspectorKind> fromRawValue(std::string_view text) {
    for (InspectorKind kind : allCases()) {
        if (rawValue(kind) == text)
            return kind;
    }
    return std::nullopt;
}

} // namespace ravlen::InspectorKinds
