/*
 * Works out the sheets' wording as plain functions that keep nothing between calls. The preview is
 * made in two stages: visiblePaste goes through the text scalar by scalar and swaps control
 * characters for visible marks, then firstCharacters cuts the result between grapheme clusters, so
 * a character made of several scalars is not split. The paste title, warnings and main button all
 * read the same assessment, so they agree as long as the caller passes the same one to each.
 */
#include "Views/Sheets/SheetTexts.h"

#include "Support/Utf8.h"

#include <algorithm>

namespace ravlen::SheetTexts {

std::string visiblePaste(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (char32_t scalar : utf8::decode(text)) {
        // The four named characters are tested before the range check below, which would otherwise
        // turn them into the replacement character too. For example, ESC followed by "[0m" shows
        // as "␛[0m".
        if (scalar == U'\t')
            shown += '\t';
        else if (scalar == U'\n')
            shown += "\u23CE\n";
        else if (scalar == U'\r')
            shown += "\u240D";
        else if (scalar == 0x1B)
            shown += "\u241B";
        else if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F))
            shown += "\uFFFD";
        else
            utf8::append(shown, scalar);
    }
    // The cut comes after the marks are put in, so the limit counts what is shown and not what was
    // pasted.
    return firstCharacters(shown, pastePreviewLimit);
}

std::string firstCharacters(std::string_view text, std::size_t limit) {
    // Every character is at least one byte: a short text needs no counting.
    if (text.size() <= limit)
        return std::string(text);
    const std::vector<std::string_view> clusters = utf8::graphemeClusters(text);
    if (clusters.size() <= limit)
        return std::string(text);
    // The clusters are views into `text`, so the end of the last one kept, less the start of
    // `text`, is the number of bytes to keep. For "aéb" with a two-byte é and a limit of 2, é
    // starts at byte 1 and is 2 long, so 3 bytes stay.
    const std::string_view last = clusters[limit - 1];
    return std::string(text.substr(0, static_cast<std::size_t>(last.data() + last.size() - text.data())));
}

std::string pasteTitle(const PasteAssessment& assessment) {
    if (assessment.isSuspicious())
        return "This text contains terminal control sequences";
    return "Paste " + std::to_string(assessment.lineCount) + " lines?";
}

std::vector<std::string> pasteWarnings(const PasteAssessment& assessment) {
    std::vector<std::string> lines;
    // The marker warning stands in for the general one about control characters, so at most one of
    // the two appears. The tests after it are independent, which gives between none and four
    // lines.
    if (assessment.containsBracketEscape)
        lines.emplace_back("• It contains an “end of paste” marker, a known trick to make the rest run as if "
                           "you had typed it.");
    else if (assessment.containsControlCharacters)
        lines.emplace_back("• It contains invisible control characters.");
    if (assessment.isMultiline)
        lines.emplace_back(
            "• Several lines: a shell starts running the first lines before you can read the rest.");
    if (assessment.endsWithNewline)
        lines.emplace_back("• It ends with a line break: the last line would run immediately.");
    if (assessment.mentionsSudo)
        lines.emplace_back("• It mentions sudo.");
    return lines;
}

std::string pasteMainButton(const PasteAssessment& assessment) {
    return assessment.isSuspicious() ? "Paste Sanitized" : "Paste Without Final Line Break";
}

std::string byteCount(std::int64_t bytes) {
    return std::to_string(bytes) + " bytes";
}

std::string broadcastTitle(std::size_t panes) {
    return "Broadcast input to " + std::to_string(panes) + " sessions?";
}

std::string broadcastRow(const std::string& title, const std::string& host) {
    return host.empty() ? title : title + " — " + host;
}

std::string commandHosts(const std::optional<std::string>& host,
                         const std::vector<std::optional<std::string>>& targetHosts) {
    constexpr const char* local = "this computer";
    // `host` counts only when there are no target panes; otherwise the list alone decides.
    if (targetHosts.empty())
        return host.value_or(local);
    std::vector<std::string> named;
    for (const auto& target : targetHosts) {
        std::string each = target.value_or(local);
        // A linear search keeps the order of first appearance: targets of none, "db1", none, "db1"
        // give "this computer, db1".
        if (std::find(named.begin(), named.end(), each) == named.end())
            named.push_back(std::move(each));
    }
    std::string text;
    for (const std::string& each : named)
        text += (text.empty() ? "" : ", ") + each;
    return text;
}

std::string riskWord(RiskLevel level) {
    switch (level) {
    case RiskLevel::safe:
        return "No known risky pattern";
    case RiskLevel::caution:
        return "Caution";
    case RiskLevel::destructive:
        return "Destructive";
    }
    // Reached only by a value that matches no case; without a default label, a compiler can warn
    // about a level that was given no word.
    return "";
}

std::string phraseLine(const std::string& phrase) {
    return "Type “" + phrase + "” to confirm.";
}

std::string clipboardTitle(const std::string& source) {
    return "“" + source + "” wants to replace the clipboard";
}

std::string fleetOpenButton(std::size_t selected) {
    return "Open " + std::to_string(selected) + " Sessions";
}

} // namespace ravlen::SheetTexts
