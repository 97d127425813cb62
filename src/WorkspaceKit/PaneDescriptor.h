#pragma once
// One pane of a tab: its identity, what it runs and the user's labels for it.

#include "Support/Identifiers.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/DecodingError.h"
#include "WorkspaceKit/SessionKind.h"

#include <optional>
#include <string>

namespace ravlen {

struct PaneDescriptor {
    PaneID id;
    SessionKind kind;
    std::optional<std::string> customTitle;      // shown instead of the terminal's title when not empty
    std::optional<std::string> workingDirectory; // where the pane's process starts
    std::optional<std::string> role;             // a preset's label for the pane
    bool receivesBroadcast = false;

    bool operator==(const PaneDescriptor&) const = default;

    json::Json toJson() const;
    // The one lenient record: a missing or null "kind" is a local shell without a path, a missing
    // or null "receivesBroadcast" is false.
    static Result<PaneDescriptor, DecodingError> fromJson(const json::Json& value);
};

} // namespace ravlen

template <> struct std::hash<ravlen::PaneDescriptor> {
    std::size_t operator()(const ravlen::PaneDescriptor& pane) const noexcept;
};
