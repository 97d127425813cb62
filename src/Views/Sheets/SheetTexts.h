#pragma once
// What the sheets say, worked out without widgets: titles and warnings from the paste guard's
// assessment, previews with invisible characters made visible, counts in button titles.

#include "AIAssistant/RiskAssessment.h"
#include "TerminalCore/PasteGuard.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::SheetTexts {

inline constexpr std::size_t pastePreviewLimit = 20'000;    // user-perceived characters
inline constexpr std::size_t clipboardPreviewLimit = 4'000; // user-perceived characters

// Tab stays, a line feed shows as ⏎ and still breaks the line, CR as ␍, ESC as ␛, every other C0
// control, DEL and C1 as �; then cut to the first `pastePreviewLimit` characters.
std::string visiblePaste(std::string_view text);
// The first `limit` user-perceived characters of the text.
std::string firstCharacters(std::string_view text, std::size_t limit);

std::string pasteTitle(const PasteAssessment& assessment);
std::vector<std::string> pasteWarnings(const PasteAssessment& assessment);
std::string pasteMainButton(const PasteAssessment& assessment);
std::string byteCount(std::int64_t bytes);

std::string broadcastTitle(std::size_t panes);
// The pane's title, and " — " and the host for a remote pane.
std::string broadcastRow(const std::string& title, const std::string& host);

// Where a command to confirm runs: the proposal's host, or "this computer" for none; for a command
// going to several panes, each of their hosts once, in order, "this computer" standing for the local ones.
std::string commandHosts(const std::optional<std::string>& host,
                         const std::vector<std::optional<std::string>>& targetHosts);
std::string riskWord(RiskLevel level);
std::string phraseLine(const std::string& phrase);

std::string clipboardTitle(const std::string& source);

std::string fleetOpenButton(std::size_t selected);

} // namespace ravlen::SheetTexts
