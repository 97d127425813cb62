/*
 * Turns configuration text into directives, each tagged with the Host or Match condition in force,
 * and a list of concrete aliases. parseFile and parse set up a ParseState and hand the text to
 * parseText, which cuts it into lines, keywords and tokens. An Include line goes through include,
 * and expand for wildcards, then back into parseText one level deeper. The ParseState carries the
 * condition, the counters and the skipped names through that recursion, so the totals span the
 * whole run. addNotes must come last, as it words what was skipped.
 */
#include "SSHKit/SSHConfigParser.h"

#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace ravlen {
namespace {

using unicode::isLineBreak;
using unicode::isWhiteSpace;

// Lines at every kind of line break (CR LF counts as one); empty lines are dropped.
std::vector<std::u32string> lines(std::string_view text) {
    std::vector<std::u32string> result;
    std::u32string current;
    for (char32_t c : utf8::decode(text)) {
        if (isLineBreak(c)) {
            // Between CR and LF nothing has been collected, which is how the pair counts as one
            // break.
            if (!current.empty())
                result.push_back(std::move(current));
            // A moved-from string has no specified content, so it is emptied explicitly.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        result.push_back(std::move(current));
    return result;
}

// Works on the text alone: "/a/b/" gives "/a", "/config" gives "/", and a bare "config" gives an
// empty string.
std::string parentDirectory(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A bound as the notes name it: "16 MiB", or its bytes when it is no whole number of mebibytes.
std::string mebibytes(std::size_t bytes) {
    if (bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Counts "[" as well, unlike the alias test in parseText, where only "*" and "?" are wildcards.
bool hasGlobCharacters(std::string_view path) {
    return path.find_first_of("*?[") != std::string_view::npos;
}

} // namespace

const std::vector<std::string_view>& SSHConfigParser::keptKeywords() {
    // Entries must be lower case, because parseText compares them with keywords that splitKeyword
    // has lowercased.
    static const std::vector<std::string_view> words{"hostname",  "user",         "port",
                                                     "proxyjump", "identityfile", "forwardagent"};
    return words;
}

std::string SSHConfigParser::userHomeDirectory() {
    // The account's own entry wins over HOME, which is consulted only when the entry is missing or
    // names no folder.
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir) {
        return entry->pw_dir;
    }
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// Only "~" alone or before a slash is replaced; "~name/x" comes back unchanged.
std::string SSHConfigParser::expandTilde(std::string_view path) const {
    if (path == "~")
        return homeDirectory;
    if (path.starts_with("~/"))
        return homeDirectory + std::string(path.substr(1));
    return std::string(path);
}

SSHConfig SSHConfigParser::parseFile(std::string_view path) const {
    const std::string expanded = expandTilde(path);
    const std::string baseDirectory = expandTilde(parentDirectory(expanded));
    SSHConfig config;
    // Calling an empty std::function would throw, so without a reader the result is an empty
    // configuration.
    if (!fileSystem.read)
        return config;
    // The top-level file is held to the same limit but not added to includedBytes, so its includes
    // start with the full allowance.
    auto text = fileSystem.read(expanded, maxIncludedBytes);
    if (!text) {
        if (text.error() == SSHConfigFileSystem::Unread::tooLarge)
            config.notes.push_back(expanded + " is larger than " + mebibytes(maxIncludedBytes) +
                                   ", so it was not read.");
        else if (text.error() == SSHConfigFileSystem::Unread::notRegularFile)
            config.notes.push_back(expanded + " is not a regular file, so it was not read.");
        return config;
    }
    ParseState state{{}, config};
    parseText(*text, baseDirectory, 0, state);
    addNotes(state);
    return config;
}

SSHConfig SSHConfigParser::parse(std::string_view text, std::string_view configDirectory) const {
    SSHConfig config;
    ParseState state{{}, config};
    parseText(text, expandTilde(configDirectory), 0, state);
    addNotes(state);
    return config;
}

void SSHConfigParser::addNotes(ParseState& state) const {
    // The first few names, and how many more: a note stays a few lines long.
    auto named = [](const std::vector<std::string>& names) {
        // Five names a to e come out as "a, b, c and 2 more".
        constexpr std::size_t shown = 3;
        std::string text;
        for (std::size_t index = 0; index < std::min(shown, names.size()); ++index)
            text += (index == 0 ? "" : ", ") + names[index];
        if (names.size() > shown)
            text += " and " + std::to_string(names.size() - shown) + " more";
        return text;
    };
    auto& notes = state.into.notes;
    if (!state.overByteBound.names.empty())
        notes.push_back("The included files passed " + mebibytes(maxIncludedBytes) +
                        " in all, so these were not read: " + named(state.overByteBound.names) + ".");
    if (!state.notRegularFiles.names.empty())
        notes.push_back("These included paths are not regular files, so they were not read: " +
                        named(state.notRegularFiles.names) + ".");
    if (state.overFileBound)
        notes.push_back("More than " + std::to_string(maxIncludedFiles) +
                        " files are included, so the rest were not read.");
    if (!state.overGlobBound.names.empty())
        notes.push_back("These Include patterns passed " + std::to_string(maxGlobEntriesPerInclude) +
                        " folder entries each, so they were not searched in full: " +
                        named(state.overGlobBound.names) + ".");
    if (!state.overGlobTotalBound.names.empty())
        notes.push_back("The Include patterns passed " + std::to_string(maxGlobEntries) +
                        " folder entries in all, so these were not searched in full: " +
                        named(state.overGlobTotalBound.names) + ".");
}

// Handles one text in line order. The condition lives in the shared state, so a Host line here
// also governs the directives of files included below it, until another Host or Match line
// replaces it.
void SSHConfigParser::parseText(std::string_view text, const std::string& baseDirectory, int depth,
                                ParseState& state) const {
    const auto& kept = keptKeywords();
    auto& condition = state.condition;
    auto& into = state.into;
    for (const auto& line : lines(text)) {
        // A requested stop ends the reading between lines, and the caller gets what was gathered
        // so far.
        if (stop.stop_requested())
            return;
        auto split = splitKeyword(utf8::encode(line));
        if (!split)
            continue;
        const auto& [keyword, rest] = *split;
        auto tokens = tokenize(rest);
        if (keyword == "host") {
            std::vector<SSHConfig::HostPattern> patterns;
            for (auto& token : tokens) {
                const bool negated = token.starts_with('!');
                SSHConfig::HostPattern pattern{negated, negated ? token.substr(1) : token};
                const bool concrete = !negated && !pattern.text.empty() &&
                                      pattern.text.find_first_of("*?") == std::string::npos;
                // "Host web !db *.lan" lists only "web". The set spans all files, so an alias met
                // again is not listed twice.
                if (concrete && state.listedAliases.insert(pattern.text).second)
                    into.aliases.push_back(pattern.text);
                patterns.push_back(std::move(pattern));
            }
            // A new list is made instead of changing the old one, which earlier directives still
            // share.
            condition = {SSHConfig::Condition::Kind::hosts,
                         std::make_shared<const std::vector<SSHConfig::HostPattern>>(std::move(patterns))};
        } else if (keyword == "match") {
            // Only "all" as the single argument, in any letter case, applies everywhere;
            // directives under other Match lines are still stored, marked never.
            const bool all = tokens.size() == 1 && utf8::lowercased(tokens.front()) == "all";
            condition = {all ? SSHConfig::Condition::Kind::always : SSHConfig::Condition::Kind::never, {}};
        } else if (keyword == "include") {
            // The top-level text has depth 0. With a limit of 2, files at depths 1 and 2 are read,
            // and Include lines at depth 2 are passed over without a note.
            if (depth < maxIncludeDepth)
                include(tokens, baseDirectory, depth, state);
        } else if (!tokens.empty() && std::find(kept.begin(), kept.end(), keyword) != kept.end()) {
            // Unknown keywords and settings without an argument never get here, which keeps
            // arguments non-empty.
            into.directives.push_back({condition, keyword, std::move(tokens)});
        }
    }
}

void SSHConfigParser::include(const std::vector<std::string>& tokens, const std::string& baseDirectory,
                              int depth, ParseState& state) const {
    for (const auto& token : tokens) {
        // A quoted "" yields an empty token, which would otherwise become the base folder itself.
        if (token.empty())
            continue;
        std::string path = expandTilde(token);
        if (!path.starts_with('/'))
            path = baseDirectory + "/" + path;
        // A plain path uses up no glob entries; if it is missing, the read below fails and it is
        // skipped without a note.
        const std::vector<std::string> paths =
            hasGlobCharacters(path) ? expand(path, state) : std::vector<std::string>{path};
        // Must be a copy, since parseText overwrites state.condition.
        const SSHConfig::Condition atInclude = state.condition;
        for (const auto& file : paths) {
            // Returning drops the remaining tokens too, and enclosing include calls meet the same
            // check at their next file.
            if (state.includedFiles >= maxIncludedFiles) {
                state.overFileBound = true;
                return;
            }
            // Counted before the read, so files that cannot be read use up the limit as well.
            ++state.includedFiles;
            if (!fileSystem.read)
                continue;
            // Each file gets what the earlier ones left. With 100 bytes in all, a 60-byte file
            // leaves 40: a 50-byte file is then refused, yet a later 30-byte one still fits.
            auto text = fileSystem.read(file, maxIncludedBytes - state.includedBytes);
            if (!text) {
                if (text.error() == SSHConfigFileSystem::Unread::tooLarge)
                    state.overByteBound.add(file);
                else if (text.error() == SSHConfigFileSystem::Unread::notRegularFile)
                    state.notRegularFiles.add(file);
                continue;
            }
            state.includedBytes += text->size();
            // Relative includes inside an included file still resolve against the top-level
            // file's folder, as ssh does.
            parseText(*text, baseDirectory, depth + 1, state);
            // A Host or Match block opened inside an included file ends with that file.
            state.condition = atInclude;
        }
    }
}

std::vector<std::string> SSHConfigParser::expand(const std::string& pattern, ParseState& state) const {
    if (!fileSystem.glob)
        return {};
    // The inner min keeps the unsigned subtraction from wrapping.
    const std::size_t leftInAll = maxGlobEntries - std::min(maxGlobEntries, state.globEntries);
    // The tighter limit applies and decides which note names the pattern. With 100 entries in all,
    // 40 per pattern and 70 spent, 30 are left, so the total binds; on a tie the per-pattern limit
    // is named.
    const bool totalBinds = leftInAll < maxGlobEntriesPerInclude;
    const std::size_t bound = totalBinds ? leftInAll : maxGlobEntriesPerInclude;
    // With nothing left the glob is not run, but the expansion is marked stopped so the pattern
    // still reaches the notes.
    auto expansion =
        bound == 0 ? SSHConfigFileSystem::Expansion{{}, 0, true} : fileSystem.glob(pattern, bound);
    state.globEntries += std::min(expansion.entriesVisited, bound);
    if (expansion.stopped)
        (totalBinds ? state.overGlobTotalBound : state.overGlobBound).add(pattern);
    // Matches found before a stop are kept. A member of a local is not moved implicitly, hence the
    // std::move.
    return std::move(expansion.paths);
}

// "Port 22", "Port=22" and "Port = 22" all give "port" and "22". Blank lines, comments and lines
// starting with "=" give nothing.
std::optional<std::pair<std::string, std::string>> SSHConfigParser::splitKeyword(std::string_view line) {
    const std::u32string text = utf8::decode(line);
    std::size_t at = 0;
    while (at < text.size() && isWhiteSpace(text[at]))
        ++at;
    if (at == text.size() || text[at] == U'#')
        return std::nullopt;
    const std::size_t keywordStart = at;
    while (at < text.size() && !isWhiteSpace(text[at]) && text[at] != U'=')
        ++at;
    if (at == keywordStart)
        return std::nullopt;
    const std::u32string keyword = text.substr(keywordStart, at - keywordStart);
    while (at < text.size() && isWhiteSpace(text[at]))
        ++at;
    // Just one "=" is consumed; a second would belong to the rest.
    if (at < text.size() && text[at] == U'=') {
        ++at;
        while (at < text.size() && isWhiteSpace(text[at]))
            ++at;
    }
    return std::pair{utf8::lowercased(utf8::encode(keyword)), utf8::encode(text.substr(at))};
}

std::vector<std::string> SSHConfigParser::tokenize(std::string_view rest) {
    const std::u32string text = utf8::decode(rest);
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && isWhiteSpace(text[at]))
            ++at;
        // "#" opens a comment only where a token would start, so "a#b" stays whole.
        if (at == text.size() || text[at] == U'#')
            return tokens;
        std::u32string token;
        // Holds the open quote character, or 0 outside quotes.
        char32_t quote = 0;
        while (at < text.size()) {
            const char32_t c = text[at];
            // The 0 past the end matches no escape, so a trailing backslash is kept as written.
            const char32_t next = at + 1 < text.size() ? text[at + 1] : 0;
            if (c == U'\\' && (next == U'\\' || next == U'"' || next == U'\'')) {
                token.push_back(next);
                at += 2;
            } else if (c == U'\\' && next == U' ' && quote == 0) {
                // Inside quotes a space needs no escape, and there the backslash stays in the
                // token.
                token.push_back(U' ');
                at += 2;
            } else if (quote == 0 && (c == U'"' || c == U'\'')) {
                // A quote does not end the token: a"b c"d becomes the single token ab cd.
                quote = c;
                ++at;
            } else if (quote == 0 && isWhiteSpace(c)) {
                break;
            } else if (quote != 0 && c == quote) {
                quote = 0;
                ++at;
            } else {
                token.push_back(c);
                ++at;
            }
        }
        // Pushed even when empty, so "" counts as an argument; an unclosed quote runs to the end
        // of the line.
        tokens.push_back(utf8::encode(token));
    }
}

} // namespace ravlen
