/*
 * Compiles patterns with PCRE2 and runs them over byte strings, turning PCRE2's error codes into
 * RegexError values. Copies of a Regex share one compiled pattern, while match data and match
 * context are made anew for each search, so searching changes nothing in the object. The private
 * search does the matching; findAll repeats it from the end of the previous match, and replaceAll
 * builds its output from findAll's offsets. matchesWhole instead compiles a second, anchored
 * pattern on each call.
 */
#include "Support/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdlib>

namespace ravlen {

namespace {

std::string pcreMessage(int code) {
    PCRE2_UCHAR buffer[256];
    // A negative length means that PCRE2 knows no text for the code or that the buffer was too
    // small; the number is reported instead.
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return length < 0 ? "unknown PCRE2 error " + std::to_string(code)
                      : std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

RegexError runtimeError(int code) {
    RegexError error;
    switch (code) {
    case PCRE2_ERROR_MATCHLIMIT:
        error.kind = RegexError::Kind::matchLimit;
        break;
    case PCRE2_ERROR_DEPTHLIMIT:
    case PCRE2_ERROR_HEAPLIMIT:
    case PCRE2_ERROR_JIT_STACKLIMIT:
        error.kind = RegexError::Kind::depthLimit;
        break;
    case PCRE2_ERROR_UTF8_ERR1:
    default:
        // The UTF-8 errors are negative and count downward, from -3 for ERR1 to -23 for ERR21, so
        // ERR1 is the upper bound of the range.
        error.kind = code <= PCRE2_ERROR_UTF8_ERR1 && code >= PCRE2_ERROR_UTF8_ERR21
                         ? RegexError::Kind::badInput
                         : RegexError::Kind::other;
        break;
    }
    error.message = pcreMessage(code);
    return error;
}

// Skips the continuation bytes, whose top bits are 10: in "é" (C3 A9) offset 0 leads to 2. From
// the subject's end the result is size + 1, which ends the loop in findAll.
std::size_t nextScalarStart(std::string_view subject, std::size_t offset) {
    ++offset;
    while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) {
        ++offset;
    }
    return offset;
}

} // namespace

// Owns the PCRE2 code, which is freed when the last Regex sharing it goes away.
struct Regex::Compiled {
    pcre2_code* code = nullptr;
    ~Compiled() { pcre2_code_free(code); }
};

std::string_view RegexMatch::group(std::string_view subject, std::size_t index) const {
    // A missing group and one that matched empty text both come back as an empty view; only
    // `groups` tells them apart.
    if (index >= groups.size() || !groups[index]) {
        return {};
    }
    return subject.substr(groups[index]->first, groups[index]->second - groups[index]->first);
}

Regex::Regex(std::shared_ptr<const Compiled> compiled, std::string pattern, RegexOptions options)
    : compiled_(std::move(compiled)), pattern_(std::move(pattern)), options_(options) {}

Result<Regex, RegexError> Regex::compile(std::string_view pattern, RegexOptions options) {
    // UTF mode with the subject checked once per call; malformed subjects are reported as errors.
    uint32_t flags = PCRE2_UTF;
    if (options.caseInsensitive)
        flags |= PCRE2_CASELESS;
    if (options.literal) {
        flags |= PCRE2_LITERAL; // PCRE2 refuses the pattern-syntax options together with LITERAL
    } else {
        // UCP makes \w, \d, \s and \b go by Unicode properties instead of ASCII.
        flags |= PCRE2_UCP;
        if (options.multiline)
            flags |= PCRE2_MULTILINE;
        if (options.dotAll)
            flags |= PCRE2_DOTALL;
        if (options.extended)
            flags |= PCRE2_EXTENDED;
    }
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags,
                                     &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
        return fail(RegexError{RegexError::Kind::compile, pcreMessage(errorCode), errorOffset});
    }
    auto compiled = std::make_shared<Compiled>();
    compiled->code = code;
    // JIT is an optimisation: where it is unavailable the interpreter gives the same answers.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return Regex(std::move(compiled), std::string(pattern), options);
}

Regex Regex::compiledConstant(std::string_view pattern, RegexOptions options) {
    auto regex = compile(pattern, options);
    if (!regex) {
        std::abort();
    }
    return std::move(*regex);
}

void Regex::setMatchLimit(std::uint32_t limit) {
    matchLimit_ = limit;
}

Result<std::optional<RegexMatch>, RegexError> Regex::search(std::string_view subject,
                                                            std::size_t start) const {
    return search(subject, start, 0);
}

Result<std::optional<RegexMatch>, RegexError> Regex::search(std::string_view subject, std::size_t start,
                                                            std::uint32_t matchOptions) const {
    // A start past the end is no match rather than an error. A start equal to the size is still
    // searched, because a pattern such as $ can match there.
    if (start > subject.size()) {
        return std::optional<RegexMatch>{};
    }
    // Sized from the pattern, so there is a pair for each capture group and pcre2_match does not
    // return 0, its sign of too few pairs.
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(compiled_->code, nullptr), &pcre2_match_data_free);
    std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
        pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    pcre2_set_match_limit(context.get(), matchLimit_);
    const int result = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), start, matchOptions, data.get(), context.get());
    // NOMATCH is negative too, so it has to be tested before the general error case.
    if (result == PCRE2_ERROR_NOMATCH) {
        return std::optional<RegexMatch>{};
    }
    if (result < 0) {
        return fail(runtimeError(result));
    }
    const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
    const uint32_t pairs = pcre2_get_ovector_count(data.get());
    RegexMatch match;
    match.begin = vector[0];
    match.end = vector[1];
    match.groups.resize(pairs);
    // `result` is one more than the highest group that was set, and later groups stay nullopt. For
    // (a)|(b)|(c) on "b" there are 4 pairs and `result` is 3: group 1 is PCRE2_UNSET, group 2 is
    // (0, 1) and group 3 is not visited.
    for (uint32_t index = 0; index < pairs && index < static_cast<uint32_t>(result); ++index) {
        if (vector[2 * index] != PCRE2_UNSET) {
            match.groups[index] = std::make_pair(vector[2 * index], vector[2 * index + 1]);
        }
    }
    return std::optional<RegexMatch>(std::move(match));
}

Result<std::vector<RegexMatch>, RegexError> Regex::findAll(std::string_view subject,
                                                           std::size_t limit) const {
    std::vector<RegexMatch> matches;
    // The whole subject is passed with a moving start, not a shortened view, so look-behinds and ^
    // still see the text before it and offsets stay relative to the subject.
    std::size_t start = 0;
    while (start <= subject.size() && matches.size() < limit) {
        // PCRE2 checks the whole subject's UTF-8 on every call unless told not to, which would make
        // the search quadratic in the number of matches: the first call checks, the later ones
        // start on scalar boundaries of the same, already checked subject.
        auto found = search(subject, start, matches.empty() ? 0 : PCRE2_NO_UTF_CHECK);
        // An error in a later round discards the matches already found.
        if (!found) {
            return fail(found.error());
        }
        if (!found.value()) {
            break;
        }
        RegexMatch match = std::move(*found.value());
        // An empty match must still move forward, by a whole scalar so offsets stay on boundaries.
        start = match.end > match.begin ? match.end : nextScalarStart(subject, match.end);
        matches.push_back(std::move(match));
    }
    return matches;
}

Result<bool, RegexError> Regex::matches(std::string_view subject) const {
    auto found = search(subject, 0);
    if (!found) {
        return fail(found.error());
    }
    return found.value().has_value();
}

// The group keeps alternatives together: without it, \A would bind only to the first branch of
// cat|dog and \z only to the last. A literal pattern is escaped and compiled as syntax, since in
// literal mode the anchors would be plain text.
Result<bool, RegexError> Regex::matchesWhole(std::string_view subject) const {
    RegexOptions options = options_;
    const std::string body = options.literal ? escaped(pattern_) : pattern_;
    options.literal = false;
    auto whole = compile("\\A(?:" + body + ")\\z", options);
    if (!whole) {
        return fail(whole.error());
    }
    // The new Regex starts with the default limit, so this object's limit is carried over.
    whole->setMatchLimit(matchLimit_);
    return whole->matches(subject);
}

Result<std::string, RegexError> Regex::replaceAll(std::string_view subject,
                                                  std::string_view replacement) const {
    auto found = findAll(subject);
    if (!found) {
        return fail(found.error());
    }
    std::string out;
    out.reserve(subject.size());
    std::size_t copied = 0;
    // Copies the gap before each match, then the replacement. With a* replaced by "-", "baa" has
    // the matches (0,0), (1,3) and (3,3) and becomes "-b--".
    for (const RegexMatch& match : found.value()) {
        out.append(subject.substr(copied, match.begin - copied));
        out.append(replacement);
        copied = match.end;
    }
    out.append(subject.substr(copied));
    return out;
}

std::string Regex::escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char character : text) {
        // Space and # are listed because the extended option would otherwise drop them from the
        // pattern.
        if (std::string_view("\\^$.|?*+()[]{}-#/ ").find(character) != std::string_view::npos) {
            out.push_back('\\');
        }
        out.push_back(character);
    }
    return out;
}

} // namespace ravlen
