/*
 * Finds text in the buffer, scrollback included, and steps from match to match. The search runs
 * one logical line at a time, soft-wrapped rows joined, so a match may cross a wrap but not a real
 * line end. find() moves the current match and keeps it with the query in search_; searchSummary()
 * reads that state to count matches and place the current one among them. countMatches() takes its
 * own query and leaves search_ alone.
 */
#include "TerminalEngine/Emulator.h"

#include "Support/Regex.h"

#include <algorithm>

namespace ravlen::vt {

namespace {

// Shared by all three searches, so the same query and options match the same text in each. Both
// flags are the opposites of the search options.
Result<Regex, RegexError> compileQuery(std::string_view query, SearchOptions options) {
    RegexOptions regexOptions;
    regexOptions.caseInsensitive = !options.caseSensitive;
    regexOptions.literal = !options.regularExpression;
    return Regex::compile(query, regexOptions);
}

// The matches of one logical line as cell ranges; zero-length matches are left out (nothing to
// show, and stepping over them must never stall).
Result<std::vector<BufferRange>, RegexError> matchesIn(const Emulator& emulator, const Regex& regex,
                                                       int first, int last, Emulator::LogicalText& text) {
    // `text` is refilled for each logical line. The ranges hold buffer positions, not offsets into
    // it, so they stay valid after the next call.
    emulator.logicalText(first, last, text, true);
    std::vector<BufferRange> ranges;
    if (text.text.empty())
        return ranges;
    auto found = regex.findAll(text.text);
    if (!found)
        return fail(found.error());
    for (const RegexMatch& match : *found) {
        if (match.end == match.begin)
            continue;
        ranges.push_back({text.pointAtOffset(match.begin, false), text.pointAtOffset(match.end, true)});
    }
    return ranges;
}

} // namespace

SearchResult Emulator::find(std::string_view query, SearchOptions options, bool forward) {
    if (query.empty()) {
        clearSearch();
        search_.query.clear();
        return {SearchStatus::emptyQuery, std::nullopt, {}};
    }
    // Compiled before search_ is touched: an invalid pattern leaves the previous query and its
    // current match in place.
    auto compiled = compileQuery(query, options);
    if (!compiled)
        return {SearchStatus::invalidPattern, std::nullopt, compiled.error().message};
    const Regex& regex = *compiled;

    // Compared before search_ takes the new query below; afterwards the two would always be equal.
    const bool sameQuery = search_.current && search_.query == query && search_.options == options;
    bool inclusive = true;
    BufferPoint from;
    // A repeated query must move past the current match, so its start is excluded. A changed query
    // may stay there: going from "ab" to "abc" keeps the same spot if it still matches. Without a
    // current match still in the buffer, the search starts at the edge of the view.
    if (search_.current && indexOfLine(search_.current->start.line)) {
        from = search_.current->start;
        inclusive = !sameQuery;
    } else if (forward) {
        from = {firstLineNumber() + bufferIndexOfViewRow(0), 0};
    } else {
        // One past the last column, so every match starting on the bottom visible row lies before
        // it.
        from = {firstLineNumber() + bufferIndexOfViewRow(rows_ - 1), columns_};
    }
    search_.query = std::string(query);
    search_.options = options;

    const int count = bufferLineCount();
    const std::int64_t base = firstLineNumber();
    const int fromIndex = int(std::clamp<std::int64_t>(from.line - base, 0, count - 1));
    LogicalText text;
    std::optional<BufferRange> result;

    // Forward: from the logical line holding `from` to the end, then from the top round to it again.
    // Backward: the same the other way. After the wrap every match counts.
    const int startFirst = logicalLineStart(fromIndex);
    int first = startFirst;
    bool wrapped = false;
    while (true) {
        const int last = logicalLineEnd(first);
        auto ranges = matchesIn(*this, regex, first, last, text);
        if (!ranges)
            return {SearchStatus::failed, std::nullopt, ranges.error().message};
        if (forward) {
            for (const BufferRange& range : *ranges) {
                // On the first visit to the starting line only matches on the right side of `from`
                // count. The second visit takes any, so a lone match is found again when the query
                // is repeated.
                if (wrapped || (inclusive ? range.start >= from : range.start > from)) {
                    result = range;
                    break;
                }
            }
        } else {
            for (auto it = ranges->rbegin(); it != ranges->rend(); ++it) {
                if (wrapped || (inclusive ? it->start <= from : it->start < from)) {
                    result = *it;
                    break;
                }
            }
        }
        // The starting line is searched twice, and only its second visit ends a search without a
        // result.
        if (result || (wrapped && first == startFirst))
            break;
        if (forward) {
            first = last + 1;
            if (first >= count) {
                first = 0;
                wrapped = true;
            }
        } else if (first == 0) {
            first = logicalLineStart(count - 1);
            wrapped = true;
        } else {
            first = logicalLineStart(first - 1);
        }
    }

    if (!result) {
        search_.current.reset();
        allDirty_ = true;
        return {SearchStatus::notFound, std::nullopt, {}};
    }
    search_.current = result;
    // Bring the match into view, a third down from the top when it has to move.
    const auto index = indexOfLine(result->start.line);
    if (index) {
        const int top = bufferIndexOfViewRow(0);
        if (*index < top || *index >= top + rows_) {
            // With 24 rows, 1000 history lines and a match at index 500, the top row becomes 500 -
            // 8 = 492 and the offset 508. A match at index 5 stops at the top of the buffer,
            // offset 1000.
            setDisplayOffset(historySize() - std::max(0, *index - rows_ / 3));
        }
    }
    allDirty_ = true;
    return {SearchStatus::found, result, {}};
}

SearchSummary Emulator::searchSummary(int limit) const {
    SearchSummary summary;
    if (search_.query.empty())
        return summary;
    auto compiled = compileQuery(search_.query, search_.options);
    if (!compiled)
        return summary;
    const int count = bufferLineCount();
    LogicalText text;
    int seen = 0;
    int currentIndex = 0;
    bool done = false;
    for (int first = 0; first < count && !done;) {
        const int last = logicalLineEnd(first);
        auto ranges = matchesIn(*this, *compiled, first, last, text);
        if (!ranges)
            break;
        for (const BufferRange& range : *ranges) {
            ++seen;
            // Positions count from 1; 0 means the current match has not been met yet.
            if (search_.current && currentIndex == 0 && range.start == search_.current->start)
                currentIndex = seen;
            if (seen >= limit) {
                // Counting stops at the limit; a current match not reached by then lies beyond it.
                summary.currentBeyondLimit = search_.current && currentIndex == 0;
                done = true;
                break;
            }
        }
        first = last + 1;
    }
    summary.total = std::min(seen, limit);
    summary.totalReachedLimit = seen >= limit;
    summary.current = summary.currentBeyondLimit ? limit : currentIndex;
    return summary;
}

// Returns -1 when the pattern is invalid or the search fails, so 0 always means no match. Lines
// are counted whole and may overshoot `limit`, hence the final min.
int Emulator::countMatches(std::string_view query, SearchOptions options, int limit) const {
    if (query.empty())
        return 0;
    auto compiled = compileQuery(query, options);
    if (!compiled)
        return -1;
    const int count = bufferLineCount();
    LogicalText text;
    int seen = 0;
    for (int first = 0; first < count && seen < limit;) {
        const int last = logicalLineEnd(first);
        auto ranges = matchesIn(*this, *compiled, first, last, text);
        if (!ranges)
            return -1;
        seen += int(ranges->size());
        first = last + 1;
    }
    return std::min(seen, limit);
}

// Gives "3/17", "3/1000+" when counting stopped at a limit of 1000, or "1000+/1000+" when the
// current match lies beyond it. With matches but no current one it reads "0/17".
std::string SearchSummary::text(int limit) const {
    if (total == 0)
        return "No results";
    std::string out = currentBeyondLimit ? std::to_string(limit) + "+" : std::to_string(current);
    out += "/";
    out += std::to_string(total);
    if (totalReachedLimit)
        out += "+";
    return out;
}

} // namespace ravlen::vt
