/*
 * Builds the sentence shown when an ssh connection ends. The tail of the terminal text and the
 * shell-style exit code go to the classifier; without a recognised kind the note is a plain
 * ending, otherwise it explains the kind and names the jump host if one failed.
 */
#include "AppCore/SshExitNote.h"

#include "SSHKit/SSHErrorClassifier.h"

#include <deque>

namespace ravlen::SshExitNote {

std::string errorText(std::string_view terminalText) {
    constexpr std::size_t kept = 12;
    std::deque<std::string_view> lines;
    std::size_t start = 0;
    while (start <= terminalText.size()) {
        std::size_t end = terminalText.find('\n', start);
        if (end == std::string_view::npos)
            end = terminalText.size();
        if (end > start) {
            lines.push_back(terminalText.substr(start, end - start));
            // Drops the oldest line once a thirteenth arrives, so 15 non-empty lines leave numbers
            // 4 to 15.
            if (lines.size() > kept)
                lines.pop_front();
        }
        start = end + 1;
    }
    std::string joined;
    for (std::string_view line : lines) {
        if (!joined.empty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

std::string note(const std::string& alias, std::string_view terminalText, PTYExitStatus status,
                 const std::optional<std::string>& proxyJump) {
    const std::string lines = errorText(terminalText);
    const auto kind = SSHErrorClassifier::classify(lines, status.shellCode());
    if (!kind)
        return "Connection to " + alias + " ended.";
    // Jump hosts are looked at only when the profile has them and the failure was already
    // classified.
    const auto hop = proxyJump ? SSHErrorClassifier::failedJumpHop(lines, *proxyJump) : std::nullopt;
    if (hop)
        return "Jump host " + *hop + " (on the way to " + alias + "): " + std::string(explanation(*kind));
    return alias + ": " + std::string(explanation(*kind));
}

} // namespace ravlen::SshExitNote
