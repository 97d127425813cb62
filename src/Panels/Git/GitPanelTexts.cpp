#include "Panels/Git/GitPanelTexts.h"

#include "Panels/Kit/RelativeDate.h"
#include "Support/Utf8.h"

#include <cctype>

namespace ravlen::GitPanelTexts {

std::string remoteMessage(const std::string& host) {
    return "The focused session is on " + host + ". Git context is shown for local sessions only.";
}

std::string groupHeading(const std::string& groupTitle, std::size_t count) {
    std::string heading = groupTitle;
    for (char& character : heading)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return heading + " (" + std::to_string(count) + ")";
}

std::optional<std::string> upstreamLine(const GitStatus& status) {
    if (!status.upstream)
        return std::nullopt;
    return *status.upstream + "  \u2191" + std::to_string(status.ahead.value_or(0)) + " \u2193" +
           std::to_string(status.behind.value_or(0));
}

std::string diffTitle(const std::string& path, bool staged) {
    return (staged ? "Staged: " : "Diff: ") + utf8::sanitized(path);
}

std::string commitDetail(const GitCommit& commit, SystemTime now, const std::string& locale) {
    return commit.shortHash + " \u00B7 " + commit.authorName + " \u00B7 " +
           RelativeDate::text(commit.date, now, locale);
}

} // namespace ravlen::GitPanelTexts
