#pragma once
// Looks at text before it is pasted or dropped into a terminal: what could make a paste run commands
// the user did not mean to run, whether the user must confirm it first, and how to clean it.

#include "SettingsModel/SettingsEnums.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ravlen {

struct PasteAssessment {
    std::int64_t lineCount = 0; // after line-break normalisation, one final line break not counted
    std::int64_t byteCount = 0; // UTF-8 length of the text as given
    bool isMultiline = false;
    bool containsControlCharacters = false; // other than tab, line feed and carriage return
    bool containsBracketEscape = false;     // a forged end-of-paste marker
    bool endsWithNewline = false;
    bool mentionsSudo = false;

    bool isSuspicious() const { return containsControlCharacters || containsBracketEscape; }

    bool operator==(const PasteAssessment&) const = default;
};

enum class PasteDecision { allow, confirm };

// What the application does with a paste or a text drop.
enum class PasteRoute {
    sendNow, // nothing to confirm
    askUser, // held for the confirmation sheet
    refuse,  // must be confirmed, but nothing can ask the user: never sent unconfirmed
};

namespace PasteGuard {

inline constexpr std::string_view bracketStart = "\x1b[200~";
inline constexpr std::string_view bracketEnd = "\x1b[201~";

PasteAssessment assess(std::string_view text);

// A suspicious text is confirmed under every policy, `never` included.
PasteDecision decide(const PasteAssessment& assessment, PasteConfirmation policy);

// `canAskUser`: a window holds the pane and can show the confirmation.
PasteRoute route(const PasteAssessment& assessment, PasteConfirmation policy, bool canAskUser);

// Line breaks become line feeds, bracketed-paste markers and control characters other than tab and
// line feed are removed; with `stripTrailingNewline`, so are all final line feeds.
std::string sanitize(std::string_view text, bool stripTrailingNewline);

} // namespace PasteGuard
} // namespace ravlen
