/*
 * Builds drag texts and reads them back: read with the same prefix recovers the identifier that
 * make wrote.
 */
#include "AppCore/DragPayload.h"

namespace ravlen::DragPayload {

std::string make(std::string_view prefix, const Uuid& id) {
    return std::string(prefix) + id.text();
}

std::optional<Uuid> read(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return std::nullopt;
    }
    return Uuid::parse(text.substr(prefix.size()));
}

} // namespace ravlen::DragPayload
