#pragma once
// The one regular-expression dialect of the project: PCRE2 with JIT, UTF mode.
// A match-limit or other runtime error is reported as an error, never as "no match".

#include "Support/Result.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct RegexError {
    enum class Kind { compile, matchLimit, depthLimit, badInput, other };
    Kind kind = Kind::other;
    std::string message;    // PCRE2's own message
    std::size_t offset = 0; // pattern offset of a compile error
    bool operator==(const RegexError&) const = default;
};

struct RegexOptions {
    bool caseInsensitive = false;
    bool multiline = false; // ^ and $ at line boundaries
    bool dotAll = false;
    bool literal = false;  // the pattern is plain text
    bool extended = false; // ignore white space and # comments in the pattern
    bool operator==(const RegexOptions&) const = default;
};

struct RegexMatch {
    std::size_t begin = 0; // byte offsets into the subject
    std::size_t end = 0;
    // Capture groups, index 0 the whole match; nullopt where the group did not take part.
    std::vector<std::optional<std::pair<std::size_t, std::size_t>>> groups;
    std::string_view group(std::string_view subject, std::size_t index) const;
    bool operator==(const RegexMatch&) const = default;
};

class Regex {
public:
    static Result<Regex, RegexError> compile(std::string_view pattern, RegexOptions options = {});
    // For a pattern written into the program: one that does not compile is a programming error,
    // and the process aborts.
    static Regex compiledConstant(std::string_view pattern, RegexOptions options = {});

    // The first match starting at or after byte `start`.
    Result<std::optional<RegexMatch>, RegexError> search(std::string_view subject,
                                                         std::size_t start = 0) const;
    // Every non-overlapping match, at most `limit`; a zero-length match advances by one scalar.
    Result<std::vector<RegexMatch>, RegexError> findAll(std::string_view subject,
                                                        std::size_t limit = SIZE_MAX) const;
    Result<bool, RegexError> matches(std::string_view subject) const; // anywhere in subject
    Result<bool, RegexError> matchesWhole(std::string_view subject) const;
    // Replaces every match; `replacement` is literal text.
    Result<std::string, RegexError> replaceAll(std::string_view subject, std::string_view replacement) const;

    // Raises the default match limit (useful in tests that provoke the limit).
    void setMatchLimit(std::uint32_t limit);

    const std::string& pattern() const { return pattern_; }

    // Escapes every metacharacter so the text matches itself.
    static std::string escaped(std::string_view text);

private:
    struct Compiled;
    Regex(std::shared_ptr<const Compiled> compiled, std::string pattern, RegexOptions options);
    // `matchOptions` go to pcre2_match as given (findAll checks the subject's UTF-8 only once).
    Result<std::optional<RegexMatch>, RegexError> search(std::string_view subject, std::size_t start,
                                                         std::uint32_t matchOptions) const;
    std::shared_ptr<const Compiled> compiled_; // immutable after compile: safe to share across threads
    std::string pattern_;
    RegexOptions options_;
    std::uint32_t matchLimit_ = 10'000'000;
};

} // namespace ravlen
