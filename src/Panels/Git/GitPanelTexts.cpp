/*
 * Builds display strings from git's data. Names that come from the repository, such as paths,
 * authors and upstreams, go through oneLine(), so a line break or control character in them cannot
 * disturb a label's layout.
 */
#include "Panels/Git/GitPanelTexts.h"

#include "Panels/Kit/RelativeDate.h"
#include "Support/Utf8.h"

#include <cctype>

namespace ravlen::GitPanelTexts {

std::string remoteMessage(const std::string& host) {
    return "The focused session is on " + host + ". Git context is shown for local sessions only.";
}

std::string statusFailed(const std::string& description) {
    return "The status could not be read: " + description;
}

std::string commitsFailed(const std::string& description) {
    return "The recent commits could not be read: " + description;
}

std::string diffFailed(const std::string& description) {
    return "The diff could not be read: " + description;
}

std::string groupHeading(const std::string& groupTitle, std::size_t count) {
    std::string heading = groupTitle;
    // toupper() is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& character : heading)
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    return heading + " (" + std::to_string(count) + ")";
}

std::optional<std::string> upstreamLine(const GitStatus& status) {
    if (!status.upstream)
        return std::nullopt;
    // A missing count is shown as 0, so the line has both arrows whenever there is an upstream.
    return oneLine(*status.upstream) + "  \u2191" + std::to_string(status.ahead.value_or(0)) + " \u2193" +
           std::to_string(status.behind.value_or(0));
}

std::string oneLine(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    // decodeNext() moves offset forward, so the loop has no step of its own.
    for (std::size_t offset = 0; offset < text.size();) {
        // Marks the usual desktop fonts draw: the paste sheet's return symbol for every kind of line break.
        const char32_t scalar = utf8::decodeNext(text, offset);
        // Each break gets its own mark, so "a\r\nb" becomes "a⏎⏎b". 0x85 has to be tested here,
        // before the control range below that also contains it.
        if (scalar == U'\n' || scalar == U'\r' || scalar == 0x0B || scalar == 0x0C || scalar == 0x85 ||
            scalar == 0x2028 || scalar == 0x2029)
            utf8::append(shown, 0x23CE); // ⏎
        else if (scalar == U'\t')
            utf8::append(shown, 0x21E5); // ⇥
        else if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F))
            utf8::append(shown, utf8::replacementCharacter);
        else
            utf8::append(shown, scalar);
    }
    return shown;
}

std::string diffTitle(const std::string& path, bool staged) {
    return (staged ? "Staged: " : "Diff: ") + oneLine(path);
}

// Hash and author are made one line separately, so the separators between the parts stay as
// written.
std::string commitDetail(const GitCommit& commit, SystemTime now, const std::string& locale) {
    return oneLine(commit.shortHash) + " \u00B7 " + oneLine(commit.authorName) + " \u00B7 " +
           RelativeDate::text(commit.date, now, locale);
}

} // namespace ravlen::GitPanelTexts
