/*
 * Judges a paste, chooses what to do with it and cleans it, without keeping state between calls.
 * The assessment gathers facts from the text, the decision weighs them against the policy, and the
 * route turns a needed confirmation into asking or refusing. Cleaning works from the text alone
 * and does not look at the assessment, but both share the same line-break normalisation.
 */
#include "TerminalCore/PasteGuard.h"

#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

namespace ravlen::PasteGuard {
namespace {

// CR LF pairs become one LF, then every remaining CR becomes an LF.
std::string normalisedLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Carriage return (0x0D) is exempt because assess scans the text as given, where it is still an
// ordinary line break. The range from 0x7F takes in DEL and the C1 controls.
bool isFlaggedControl(char32_t scalar) {
    return scalar <= 0x08 || scalar == 0x0B || scalar == 0x0C || (scalar >= 0x0E && scalar <= 0x1F) ||
           (scalar >= 0x7F && scalar <= 0x9F);
}

// Unlike isFlaggedControl this also takes 0x0D; sanitize calls it after normalisation, which has
// already turned carriage returns into line feeds.
bool isRemovedControl(char32_t scalar) {
    return scalar <= 0x08 || (scalar >= 0x0B && scalar <= 0x1F) || (scalar >= 0x7F && scalar <= 0x9F);
}

bool hasWordSudo(const std::u32string& scalars) {
    std::u32string word;
    // The loop runs one step past the end so that a word reaching the end of the text is compared
    // too. Only a whole, lower-case word counts: "sudo ls" matches, "sudoku" does not.
    for (std::size_t i = 0; i <= scalars.size(); ++i) {
        if (i < scalars.size() && unicode::isWordCharacter(scalars[i])) {
            word += scalars[i];
            continue;
        }
        if (word == U"sudo")
            return true;
        word.clear();
    }
    return false;
}

void eraseAll(std::string& text, std::string_view marker) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
}

} // namespace

PasteAssessment assess(std::string_view text) {
    PasteAssessment result;
    const std::string normalised = normalisedLineBreaks(text);
    result.endsWithNewline = !normalised.empty() && normalised.back() == '\n';
    // One final line feed is cut off before counting: "a\nb\n" gives 2 lines and "a\n" gives 1,
    // while a lone "\n" gives 0 lines with endsWithNewline set.
    const std::string_view body =
        std::string_view(normalised).substr(0, normalised.size() - (result.endsWithNewline ? 1 : 0));
    if (!body.empty()) {
        result.lineCount = 1;
        for (char c : body)
            result.lineCount += c == '\n' ? 1 : 0;
    }
    result.byteCount = static_cast<std::int64_t>(text.size());
    result.isMultiline = result.lineCount > 1;

    for (char32_t scalar : utf8::decode(text)) {
        if (isFlaggedControl(scalar)) {
            result.containsControlCharacters = true;
            break;
        }
    }
    // The end marker is looked for both with ESC [ and with the one-character CSI, U+009B, which
    // is C2 9B in UTF-8. That literal is split because the digits of "201~" would otherwise be
    // read as part of the \x9B escape.
    result.containsBracketEscape =
        text.find(bracketEnd) != std::string_view::npos || text.find("\xC2\x9B"
                                                                     "201~") != std::string_view::npos;
    result.mentionsSudo = hasWordSudo(utf8::decode(normalised));
    return result;
}

PasteDecision decide(const PasteAssessment& assessment, PasteConfirmation policy) {
    if (assessment.isSuspicious())
        return PasteDecision::confirm;
    switch (policy) {
    case PasteConfirmation::never:
        return PasteDecision::allow;
    case PasteConfirmation::multiline:
        // A single line with a final break is confirmed as well, since the break would run it:
        // "ls\n" has lineCount 1 and isMultiline false. A lone line break has lineCount 0 and is
        // allowed.
        return assessment.isMultiline || (assessment.lineCount > 0 && assessment.endsWithNewline)
                   ? PasteDecision::confirm
                   : PasteDecision::allow;
    case PasteConfirmation::always:
        return assessment.byteCount > 0 ? PasteDecision::confirm : PasteDecision::allow;
    }
    // Reached only by a value outside the enumerators, which gets the stricter answer.
    return PasteDecision::confirm;
}

PasteRoute route(const PasteAssessment& assessment, PasteConfirmation policy, bool canAskUser) {
    if (decide(assessment, policy) == PasteDecision::allow)
        return PasteRoute::sendNow;
    return canAskUser ? PasteRoute::askUser : PasteRoute::refuse;
}

std::string sanitize(std::string_view text, bool stripTrailingNewline) {
    std::string normalised = normalisedLineBreaks(text);
    // The markers must go before the control characters: with ESC already removed they would no
    // longer match, and "[201~" would stay behind as text.
    eraseAll(normalised, bracketEnd);
    eraseAll(normalised, bracketStart);
    std::string out;
    out.reserve(normalised.size());
    for (char32_t scalar : utf8::decode(normalised)) {
        if (!isRemovedControl(scalar))
            utf8::append(out, scalar);
    }
    if (stripTrailingNewline) {
        // Trimming comes after the removal of controls, so a control behind the last break cannot
        // shield it: "ls\n" followed by 0x07 ends as "ls".
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
    }
    return out;
}

} // namespace ravlen::PasteGuard
