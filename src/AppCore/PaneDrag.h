#pragma once
// Where a pane dragged onto another pane lands, and the texts that dragged panes and tabs carry: a
// prefix followed by the identifier's UUID, offered as plain text so any text target can take it.

#include "Support/Identifiers.h"
#include "WorkspaceKit/LayoutEnums.h"

#include <optional>
#include <string>
#include <string_view>

namespace ravlen::PaneDrag {

// The text a pane header's drag carries, followed by the pane's UUID.
inline constexpr const char* payloadPrefix = "ravlen-pane:";
// The text a tab's drag carries, followed by the tab's UUID.
inline constexpr const char* tabPayloadPrefix = "ravlen-tab:";

// The edge nearest to a drop point given as fractions of the pane (x from the left, y from the
// top); on a tie the earlier of left, right, top, bottom.
DropEdge edge(double x, double y);

// The prefix followed by the UUID in its upper-case 36-character form.
std::string payload(std::string_view prefix, const Uuid& id);
// The UUID of a payload: the text begins with exactly `prefix` and the whole rest is a UUID (digits
// in either case); none for any other text.
std::optional<Uuid> parsePayload(std::string_view text, std::string_view prefix);

std::string panePayload(const PaneID& pane);
std::optional<PaneID> paneFromPayload(std::string_view text);
std::string tabPayload(const TabID& tab);
std::optional<TabID> tabFromPayload(std::string_view text);

} // namespace ravlen::PaneDrag
