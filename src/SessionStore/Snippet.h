#pragma once
// A named command template with {{name}} and {{name:default}} placeholders.

#include "Support/Uuid.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct SnippetVariable {
    std::string name;
    std::string defaultValue; // empty when the placeholder has none
    bool operator==(const SnippetVariable&) const = default;
};

struct Snippet {
    Uuid id;
    std::string name;
    std::string templateText; // "template" in JSON
    std::string note;
    bool isFavorite = false;

    // The distinct variables in order of first appearance, each with the default of its first appearance.
    std::vector<SnippetVariable> variables() const;

    // Every placeholder replaced by its value from `values`, else its own default, else nothing;
    // with `quoteValues` each inserted value is quoted for the shell unless it is plainly safe.
    std::string render(const std::map<std::string, std::string>& values, bool quoteValues) const;

    // The text unchanged when it is non-empty and made only of safe characters; otherwise inside
    // single quotes, each single quote written as '\''.
    static std::string shellQuoted(std::string_view text);

    bool operator==(const Snippet&) const = default;
};

} // namespace ravlen

template <> struct std::hash<ravlen::SnippetVariable> {
    std::size_t operator()(const ravlen::SnippetVariable& variable) const noexcept;
};
template <> struct std::hash<ravlen::Snippet> {
    std::size_t operator()(const ravlen::Snippet& snippet) const noexcept;
};
