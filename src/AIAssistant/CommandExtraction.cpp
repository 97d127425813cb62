/*
 * Scans Markdown line by line for fenced blocks and turns the shell ones into one string per
 * command. extractCommands keeps the open fence and the lines inside it; when the block closes, or
 * the text ends within it, flushBlock strips prompts, drops comments and joins continued lines.
 * The language is judged at the opening line, so a block in another language is still read to its
 * end but yields nothing.
 */
#include "AIAssistant/CommandExtraction.h"

#include "AIAssistant/TextHelpers.h"

#include <optional>

namespace ravlen {
namespace {

bool endsWithSingleBackslash(std::string_view text) {
    // Two trailing backslashes are an escaped backslash, so such a line ends there and is not
    // continued.
    return !text.empty() && text.back() == '\\' && !(text.size() >= 2 && text[text.size() - 2] == '\\');
}

std::string fenceLanguage(std::string_view info) {
    const std::string lower = text::lowercased(text::trimmedHorizontal(info));
    const std::size_t begin = lower.find_first_not_of(" ,{");
    if (begin == std::string::npos) {
        return {};
    }
    // The tag ends at the first blank, comma or brace: "Bash {1,3}" gives "bash".
    const std::size_t end = lower.find_first_of(" ,{", begin);
    return lower.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

void flushBlock(const std::vector<std::string>& lines, std::vector<std::string>& commands) {
    // One prompt anywhere makes the whole block a transcript, so this pass must finish before a
    // line is taken; lines without "$ " are then output and are dropped.
    bool isTranscript = false;
    for (const auto& line : lines) {
        isTranscript = isTranscript || text::trimmedHorizontal(line).starts_with("$ ");
    }
    std::optional<std::string> pending;
    for (const auto& line : lines) {
        std::string candidate = text::trimmedHorizontal(line);
        // A continuation needs no prompt and is not tested for "#": "make \" followed by "
        // install" gives "make install".
        if (pending) {
            candidate = *pending + " " + candidate;
        } else {
            if (candidate.empty() || candidate.starts_with("#")) {
                continue;
            }
            if (isTranscript) {
                if (!candidate.starts_with("$ ")) {
                    continue;
                }
                candidate = text::trimmedHorizontal(std::string_view(candidate).substr(2));
            }
        }
        if (endsWithSingleBackslash(candidate)) {
            candidate.pop_back();
            pending = text::trimmedHorizontal(candidate);
            continue;
        }
        if (!candidate.empty()) {
            commands.push_back(candidate);
        }
        pending.reset();
    }
    // A block that ends on a backslash still yields the part read so far.
    if (pending && !pending->empty()) {
        commands.push_back(*pending);
    }
}

} // namespace

const std::set<std::string, std::less<>>& shellFenceLanguages() {
    static const std::set<std::string, std::less<>> languages = {
        "",        "sh",       "bash",          "zsh",          "fish",        "shell",
        "console", "terminal", "shell-session", "shellsession", "shellscript", "ksh",
        "dash"};
    return languages;
}

std::vector<std::string> extractCommands(std::string_view markdown) {
    std::vector<std::string> commands;
    std::optional<std::string> fence;
    bool isShellBlock = false;
    std::vector<std::string> blockLines;
    for (const auto& line : text::splitLines(markdown)) {
        const std::string trimmed = text::trimmedHorizontal(line);
        if (!fence) {
            if (!trimmed.starts_with("```") && !trimmed.starts_with("~~~")) {
                continue;
            }
            const std::size_t runLength = trimmed.find_first_not_of(trimmed[0]);
            fence = trimmed.substr(0, runLength);
            const std::string info =
                runLength == std::string::npos ? std::string() : trimmed.substr(runLength);
            isShellBlock = shellFenceLanguages().count(fenceLanguage(info)) > 0;
            blockLines.clear();
            continue;
        }
        // The closing run must be at least as long as the opening one, so "~~~" inside a block
        // opened with "~~~~" stays content.
        const bool closes =
            trimmed.starts_with(*fence) && trimmed.find_first_not_of((*fence)[0]) == std::string::npos;
        if (closes) {
            if (isShellBlock) {
                flushBlock(blockLines, commands);
            }
            fence.reset();
            continue;
        }
        blockLines.push_back(line);
    }
    if (fence && isShellBlock) {
        flushBlock(blockLines, commands);
    }
    return commands;
}

} // namespace ravlen
