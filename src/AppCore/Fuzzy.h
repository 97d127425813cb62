#pragma once
// The command palette's fuzzy match: how well a typed query fits a title, its characters in order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::Fuzzy {

// None when the query's characters do not occur in the text in order; 0 for an empty query. Both are
// compared lower-cased and canonically composed, one user-perceived character at a time. Each matched
// character earns 10 less its gap (at most 8), 6 more per character of an unbroken run and 8 more at
// the start of the text or of a word (after a space or a colon); a long text loses a point per 8
// characters, so a score may be negative. The earliest occurrence is always taken.
std::optional<int> score(std::string_view query, std::string_view text);

// A title decided and cut once, to be scored against every query typed: a palette keeps it with its
// entry, so a keystroke does not split a hundred thousand titles into characters again. A title of
// printable ASCII is kept lower-cased, one byte a character; another one lower-cased, composed and with
// where each of its characters ends.
class Title {
public:
    explicit Title(std::string_view text);

private:
    friend class Query;
    std::string folded_;
    std::vector<std::uint32_t> ends_; // none for a title of printable ASCII
    bool plain_ = true;
};

// A query cut into its characters once, to score the many titles of a list: a palette can hold a hundred
// thousand hosts, and each keystroke scores them all.
class Query {
public:
    explicit Query(std::string_view query);
    // As score(query, text).
    std::optional<int> score(std::string_view text) const;
    std::optional<int> score(const Title& title) const;

private:
    std::vector<std::string> characters_;
};

} // namespace ravlen::Fuzzy
