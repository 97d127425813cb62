/*
 * Builds the git status text: the label names the head, and the summary appends counts to it.
 */
#include "AppCore/GitStatusText.h"

#include <optional>

namespace ravlen::GitStatusText {
namespace {

void appendCount(std::string& text, const char* mark, std::optional<std::int64_t> count) {
    // Null, zero and negative counts add nothing, not even the space.
    if (count && *count > 0)
        text += std::string(" ") + mark + std::to_string(*count);
}

} // namespace

std::string branchLabel(const GitStatus& status) {
    if (status.head.kind == GitHead::Kind::branch)
        return status.head.branchName;
    if (!status.headOID)
        return "detached";
    // An id shorter than seven characters is kept whole.
    return "detached @ " + status.headOID->substr(0, 7);
}

std::string summary(const GitStatus& status) {
    std::string text = branchLabel(status);
    appendCount(text, "\u2191", status.ahead);
    appendCount(text, "\u2193", status.behind);
    // Branch main, ahead 2, behind 0, with 3 entries gives "main ↑2 ●3".
    appendCount(text, "\u25CF", static_cast<std::int64_t>(status.entries.size()));
    return text;
}

} // namespace ravlen::GitStatusText
