/*
 * Finds the placeholders in a command template and fills them in. Both variables and render start
 * from the same scan, so they agree on what counts as a placeholder. The scan yields views and
 * byte offsets into the template, which render uses to copy the text between placeholders
 * untouched. Values can pass through shellQuoted on their way in.
 */
#include "SessionStore/Snippet.h"

#include "Support/Regex.h"

#include <algorithm>
#include <optional>
#include <set>

namespace ravlen {

namespace {

// The offsets are bytes, with end just past the closing braces. The views borrow from the scanned
// template, so a placeholder must not outlive it or survive a change to it.
struct Placeholder {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view name;
    std::optional<std::string_view> defaultValue; // absent without a colon, empty for {{name:}}
};

// Compiled with Unicode properties, so \s also takes a no-break space inside the braces.
constexpr std::string_view placeholderPattern = R"(\{\{\s*([A-Za-z_][A-Za-z0-9_]*)\s*(?::([^}]*))?\}\})";

// The pattern is compiled on the first call and reused afterwards. Taking the value without a
// check relies on the fixed pattern being valid, so an edit to it has to keep it compiling.
const Regex& placeholderRegex() {
    static const Regex regex = Regex::compile(placeholderPattern).value();
    return regex;
}

// A template so large that the matcher gives up is left as written: it then has no placeholders.
std::vector<Placeholder> placeholders(std::string_view text) {
    auto matches = placeholderRegex().findAll(text);
    if (!matches) {
        return {};
    }
    std::vector<Placeholder> found;
    found.reserve(matches->size());
    for (const RegexMatch& match : *matches) {
        Placeholder placeholder{match.begin, match.end, match.group(text, 1), std::nullopt};
        // The second group takes part in the match just when there is a colon. That separates
        // {{name:}}, whose default is empty text, from {{name}}, which has none.
        if (match.groups.size() > 2 && match.groups[2]) {
            placeholder.defaultValue = match.group(text, 2);
        }
        found.push_back(placeholder);
    }
    return found;
}

bool isSafe(char character) {
    static constexpr std::string_view safe =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:@%+=,";
    return safe.find(character) != std::string_view::npos;
}

} // namespace

std::vector<SnippetVariable> Snippet::variables() const {
    std::vector<SnippetVariable> result;
    std::set<std::string_view> seen;
    for (const Placeholder& placeholder : placeholders(templateText)) {
        // A repeated name is skipped together with its default, so {{n:1}} {{n:2}} gives one
        // variable with default 1. When render has no value for n, it still uses 1 and then 2.
        if (!seen.insert(placeholder.name).second) {
            continue;
        }
        result.push_back({std::string(placeholder.name), std::string(placeholder.defaultValue.value_or(""))});
    }
    return result;
}

std::string Snippet::render(const std::map<std::string, std::string>& values, bool quoteValues) const {
    std::string rendered;
    std::size_t copied = 0;
    // Copies the text before each placeholder, then its value. For "tail -n {{lines:200}} -f
    // {{file}}" with file set to "a b" and quoting on, the first placeholder spans bytes 8 to 21
    // and the result is "tail -n 200 -f 'a b'". Inserted values are not scanned again, so braces
    // inside a value stay as they are.
    for (const Placeholder& placeholder : placeholders(templateText)) {
        rendered.append(templateText, copied, placeholder.begin - copied);
        std::string value;
        // A name present in the map wins even when its value is empty; the default applies just
        // when the name is absent.
        if (const auto entry = values.find(std::string(placeholder.name)); entry != values.end()) {
            value = entry->second;
        } else {
            value = placeholder.defaultValue.value_or("");
        }
        // With quoting on, an empty value becomes '' and so still stands as an argument of its
        // own.
        rendered += quoteValues ? shellQuoted(value) : value;
        copied = placeholder.end;
    }
    rendered.append(templateText, copied);
    return rendered;
}

std::string Snippet::shellQuoted(std::string_view text) {
    // Every safe character is ASCII, so a byte test also rejects every non-ASCII scalar.
    if (!text.empty() && std::all_of(text.begin(), text.end(), isSafe)) {
        return std::string(text);
    }
    std::string quoted = "'";
    for (char character : text) {
        if (character == '\'') {
            // A single quote cannot appear inside single quotes, so this closes the quoting, adds
            // an escaped quote and opens it again: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += character;
        }
    }
    quoted += '\'';
    return quoted;
}

} // namespace ravlen

std::size_t
std::hash<ravlen::SnippetVariable>::operator()(const ravlen::SnippetVariable& variable) const noexcept {
    const std::hash<std::string> text;
    return text(variable.name) * 31 + text(variable.defaultValue);
}

std::size_t std::hash<ravlen::Snippet>::operator()(const ravlen::Snippet& snippet) const noexcept {
    const std::hash<std::string> text;
    // All five fields that equality compares enter the hash, in a fixed order, so equal snippets
    // hash alike.
    std::size_t hash = std::hash<ravlen::Uuid>()(snippet.id);
    for (const std::string* field : {&snippet.name, &snippet.templateText, &snippet.note}) {
        hash = hash * 31 + text(*field);
    }
    return hash * 31 + (snippet.isFavorite ? 1 : 0);
}
