// Buffer text, selection, search and links over the active buffer.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

TEST(TerminalText, BufferTextJoinsSoftWrapsAndTrimsBlanks) {
    // The screen is 10 columns wide, so the 13 characters of the first case fill one row and wrap
    // onto the next, and come back with no newline between. In the last case the escape moves the
    // cursor right by three without writing, and the skipped cells read as spaces. The UTF-8
    // literals are split before "e" because it is a hex digit and would be taken into the escape.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"soft wrap joined", "0123456789abc", "0123456789abc"},
        {"trailing blanks trimmed", "ab   \r\ncd", "ab\ncd"},
        {"inner blank lines kept, trailing ones dropped", "a\r\n\r\nb", "a\n\nb"},
        {"cursor line kept even when empty", "a\r\n\r\n", "a\n\n"},
        {"wide and combining characters",
         "\xe4\xb8\xad"
         "e\xcc\x81",
         "\xe4\xb8\xad"
         "e\xcc\x81"},
        {"gaps are spaces", "a\x1b[3Cb", "a   b"},
    };
    for (const auto& [name, input, expected] : cases) {
        SCOPED_TRACE(name);
        // A new terminal for each case, so no text or cursor position carries over.
        Terminal terminal(sized(10, 4, 100));
        terminal.feed(input);
        EXPECT_EQ(terminal.bufferText(), expected);
    }
}

TEST(TerminalText, SelectsCharactersWordsAndLines) {
    Terminal terminal(sized(10, 4, 100));
    // At 10 columns this fills four rows: "hello worl", "d again", "next line" and "(paren)". Rows
    // 0 and 1 are one logical line, joined by a soft wrap.
    terminal.feed("hello worl"
                  "d again\r\nnext line\r\n(paren)");
    auto access = terminal.lock();
    struct Case {
        const char* name;
        int row, column;
        SelectionMode mode;
        int toRow, toColumn;
        std::optional<std::string> text;
    };
    // Both end columns are included: 1 to 3 of "hello" gives "ell", in either direction. The
    // soft-wrap case takes "rl" from row 0 and "d " from row 1, and the trailing blank is trimmed.
    // Columns 8 and 9 of the last row lie past its seven characters, and such a selection yields
    // no value, not an empty string.
    const std::vector<Case> cases = {
        {"characters in a row", 0, 1, SelectionMode::character, 0, 3, "ell"},
        {"characters backwards", 0, 3, SelectionMode::character, 0, 1, "ell"},
        {"characters across a soft wrap", 0, 8, SelectionMode::character, 1, 1, "rld"},
        {"characters across a hard break", 1, 2, SelectionMode::character, 2, 3, "again\nnext"},
        {"a word", 0, 1, SelectionMode::word, 0, 1, "hello"},
        {"a word across a soft wrap", 1, 0, SelectionMode::word, 1, 0, "world"},
        {"a word stops at brackets", 3, 3, SelectionMode::word, 3, 3, "paren"},
        {"a logical line", 1, 2, SelectionMode::line, 1, 2, "hello world again"},
        {"two lines", 0, 0, SelectionMode::line, 2, 0, "hello world again\nnext line"},
        {"only blanks selects nothing", 3, 8, SelectionMode::character, 3, 9, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        access.startSelection(c.row, c.column, c.mode);
        // Word and line cases may extend to the cell they started on: the mode alone widens the
        // selection to the whole word or line.
        access.extendSelection(c.toRow, c.toColumn);
        EXPECT_EQ(access.selectedText(), c.text);
    }
    access.selectAll();
    EXPECT_EQ(access.selectedText(), std::optional<std::string>("hello world again\nnext line\n(paren)"));
    access.clearSelection();
    EXPECT_FALSE(access.hasSelection());
    EXPECT_EQ(access.selectedText(), std::nullopt);
}

TEST(TerminalText, SelectionSurvivesScrollingAndDiesWithItsLine) {
    Terminal terminal(sized(10, 3, 100));
    terminal.feed("first\r\nsecond\r\nthird");
    {
        auto access = terminal.lock();
        access.startSelection(1, 0, SelectionMode::word);
        // The end of a span is exclusive: the six letters of "second" are columns 0 to 5, given as
        // {0, 6}.
        EXPECT_EQ(access.selectionInRow(1), (ColumnSpan{0, 6}));
    }
    terminal.feed("\r\nfourth\r\nfifth"); // "second" moves into the scrollback
    {
        auto access = terminal.lock();
        EXPECT_EQ(access.selectedText(), std::optional<std::string>("second"));
        // The view now starts at "third", so the selected line has no row in it although its text
        // can still be read.
        EXPECT_EQ(access.selectionInRow(0), std::nullopt);
        // Going back two lines shows "first", "second" and "third" again, which returns the
        // selection to row 1.
        access.scrollDisplay(2);
        EXPECT_EQ(access.selectionInRow(1), (ColumnSpan{0, 6}));
        access.scrollToBottom();
        // At the bottom, row 1 is "fourth", so this selects a line that is still on the screen and
        // can be overwritten.
        access.startSelection(1, 0, SelectionMode::line);
    }
    // The cursor position in the escape counts from 1, so this writes over row 1, the selected
    // line. A selection follows its text while that scrolls, but is dropped once the text changes.
    terminal.feed("\x1b[2;1Hchanged");
    EXPECT_FALSE(terminal.lock().hasSelection());
}

TEST(TerminalText, SearchStepsThroughMatchesAndWraps) {
    Terminal terminal(sized(20, 3, 100));
    terminal.feed("one foo\r\ntwo FOO foo\r\nthree\r\nfour foo");
    auto access = terminal.lock();
    // Gives a match as line:column. Lines are counted from the start of the buffer, not from the
    // top of the view, so results stay comparable as the view moves.
    auto startOf = [&](const SearchResult& result) {
        return result.match ? std::to_string(result.match->start.line) + ":" +
                                  std::to_string(result.match->start.column)
                            : std::string("none");
    };
    // Case-insensitive forward from the top of the view (the view shows lines 1-3).
    EXPECT_EQ(startOf(access.find("foo", {}, true)), "1:4");
    // The position is counted in buffer order, not from where the search began: 0:4 comes first,
    // although this search started below it.
    EXPECT_EQ(access.searchSummary().text(), "2/4");
    EXPECT_EQ(startOf(access.find("foo", {}, true)), "1:8");
    EXPECT_EQ(startOf(access.find("foo", {}, true)), "3:5");
    EXPECT_EQ(startOf(access.find("foo", {}, true)), "0:4"); // wrapped round
    EXPECT_EQ(access.searchSummary().text(), "1/4");
    EXPECT_EQ(startOf(access.find("foo", {}, false)), "3:5"); // and back
    // Case-sensitive: a changed option searches again from the current match, inclusive.
    EXPECT_EQ(startOf(access.find("foo", {true, false}, true)), "3:5");
    // Only the lower-case matches count now: 0:4, 1:8 and 3:5.
    EXPECT_EQ(access.searchSummary().text(), "3/3");
    EXPECT_EQ(startOf(access.find("FOO", {true, false}, true)), "1:4");
    // Regular expressions.
    EXPECT_EQ(startOf(access.find("t[wh]", {false, true}, true)), "2:0");
    // A pattern that does not compile comes back as a status with a message, which keeps it apart
    // from a search that found nothing.
    const SearchResult invalid = access.find("(", {false, true}, true);
    EXPECT_EQ(invalid.status, SearchStatus::invalidPattern);
    EXPECT_FALSE(invalid.message.empty());
    EXPECT_EQ(access.find("(", {}, true).status, SearchStatus::notFound); // literal: no pattern to get wrong
    EXPECT_EQ(access.find("zzz", {}, true).status, SearchStatus::notFound);
    EXPECT_EQ(access.searchSummary().text(), "No results");
    EXPECT_EQ(access.find("", {}, true).status, SearchStatus::emptyQuery);
    EXPECT_EQ(access.currentMatch(), std::nullopt);
}

TEST(TerminalText, SearchKeepsToLogicalLines) {
    Terminal terminal(sized(5, 4, 100));
    // At 5 columns the first line takes rows 0 and 1, "abcde" and "fgh", while "foo" and "bar" are
    // separate lines.
    terminal.feed("abcdefgh\r\nfoo\r\nbar");
    auto access = terminal.lock();
    const SearchResult wrapped = access.find("defg", {}, true);
    ASSERT_EQ(wrapped.status, SearchStatus::found);
    EXPECT_EQ(wrapped.match->start, (BufferPoint{0, 3}));
    // The end point is exclusive: "g" is in column 1 of the second row, so the match ends at
    // column 2. The two row spans below split it at the wrap.
    EXPECT_EQ(wrapped.match->end, (BufferPoint{1, 2}));
    EXPECT_EQ(access.currentMatchInRow(0), (ColumnSpan{3, 5}));
    EXPECT_EQ(access.currentMatchInRow(1), (ColumnSpan{0, 2}));
    EXPECT_EQ(access.find("foobar", {}, true).status, SearchStatus::notFound);
    // \s can match a newline, so this would succeed if the search ran over text with the lines
    // joined by newlines.
    EXPECT_EQ(access.find("foo\\s*bar", {false, true}, true).status, SearchStatus::notFound);
    // Zero-length matches are never results and never stall.
    EXPECT_EQ(access.find("^", {false, true}, true).status, SearchStatus::notFound);
    EXPECT_EQ(access.find("x*", {false, true}, false).status, SearchStatus::notFound);
    // Makes a match current first, so that clearSearch has something to clear.
    access.find("o", {}, true);
    access.clearSearch();
    EXPECT_EQ(access.currentMatch(), std::nullopt);
}

TEST(TerminalText, SearchCountsUpToTheLimit) {
    Terminal terminal(sized(40, 5, 5000));
    std::string input;
    for (int i = 0; i < 1200; ++i)
        input += "match " + std::to_string(i) + "\r\n";
    terminal.feed(input);
    auto access = terminal.lock();
    // Counting stops at the limit: there are 1200 matches, and the answer is 1000.
    EXPECT_EQ(access.countMatches("match", {}, 1000), 1000);
    EXPECT_EQ(access.countMatches("match 11", {}, 1000), 111); // 11 and 110..1199 that start with 11
    // An invalid pattern gives -1, which a caller can tell from a valid pattern with 0 matches.
    EXPECT_EQ(access.countMatches("(", {false, true}, 1000), -1);
    // The view is at the bottom: a forward search starts at its top, far beyond the 1000th match.
    ASSERT_EQ(access.find("match", {}, true).status, SearchStatus::found);
    SearchSummary summary = access.searchSummary(1000);
    EXPECT_TRUE(summary.currentBeyondLimit);
    EXPECT_TRUE(summary.totalReachedLimit);
    EXPECT_EQ(summary.text(), "1000+/1000+");
    // The match was brought into view.
    ASSERT_TRUE(access.currentMatch().has_value());
    EXPECT_TRUE(access.viewRowOfLine(access.currentMatch()->start.line).has_value());
    ASSERT_EQ(access.find("match 5$", {false, true}, true).status, SearchStatus::found);
    EXPECT_EQ(access.searchSummary(1000).text(), "1/1");
    EXPECT_TRUE(access.viewRowOfLine(access.currentMatch()->start.line).has_value());
    EXPECT_GT(access.displayOffset(), 0);
}

TEST(TerminalText, FindsLinks) {
    Terminal terminal(sized(20, 4, 100));
    terminal.feed("see https://example.com/a_b. ok\r\n"
                  "\x1b]8;;file:///tmp/x\x1b\\name\x1b]8;;\x1b\\ (https://x.org/p(1)) end");
    auto access = terminal.lock();
    // The URL wraps onto the second row; trailing punctuation is not part of it.
    const auto url = access.linkAt(0, 6);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->uri, "https://example.com/a_b");
    EXPECT_FALSE(url->isHyperlink);
    ASSERT_EQ(url->cells.size(), 2u);
    // The URL is 23 characters long and starts at column 4: 16 fit on the first row and 7 go onto
    // the second.
    EXPECT_EQ(url->cells[0].second, (ColumnSpan{4, 20}));
    EXPECT_EQ(url->cells[1].second, (ColumnSpan{0, 7}));
    EXPECT_EQ(access.linkAt(1, 8), std::nullopt); // "ok"
    const auto hyperlink = access.linkAt(2, 2);
    ASSERT_TRUE(hyperlink.has_value());
    // The address comes from the escape sequence, not from the text on the screen, which is just
    // "name".
    EXPECT_EQ(hyperlink->uri, "file:///tmp/x");
    EXPECT_TRUE(hyperlink->isHyperlink);
    EXPECT_EQ(hyperlink->cells, (std::vector<std::pair<std::int64_t, ColumnSpan>>{{2, ColumnSpan{0, 4}}}));
    const auto bracketed = access.linkAt(2, 8);
    ASSERT_TRUE(bracketed.has_value());
    // The bracket pair inside the URL is kept, while the closing bracket that matches the one
    // before the URL is left out.
    EXPECT_EQ(bracketed->uri, "https://x.org/p(1)");
}

TEST(TerminalText, LinksAreLookedForWithinAFixedReachOfThePointer) {
    // The pointer rests on the first column of the line's last row; the link starts that many rows up.
    struct Case {
        const char* name;
        std::string printed;
        std::optional<std::string> uri; // nothing: no link found
        std::size_t spans = 0;          // rows of cells to underline
    };
    const std::string shortTail(4000, 'a');
    const std::string longTail(10000, 'a');
    // Worked out for 80 columns: the short URL is 4020 characters, so it ends on its 51st row. The
    // long one has 10020 and starts 125 rows above the pointer, too far to find. The URL after the
    // 99990 x's starts at column 71 and puts 9 characters on one row and 12 on the next. The
    // hyperlink fills 125 rows, of which 53 are underlined.
    const Case cases[] = {
        {"a URL within reach", "https://example.com/" + shortTail + " end",
         "https://example.com/" + shortTail, 51},
        {"a URL that starts beyond reach", "https://example.com/" + longTail + " end", std::nullopt, 0},
        {"a URL at the end of a line far longer than the reach",
         std::string(99990, 'x') + " https://example.com/x", "https://example.com/x", 2},
        {"an OSC 8 hyperlink is underlined within reach only",
         "\x1b]8;;https://h.example/\x1b\\" + std::string(10000, 'b') + "\x1b]8;;\x1b\\",
         "https://h.example/", 53},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Terminal terminal(sized(80, 24, 2000));
        terminal.feed(item.printed);
        auto access = terminal.lock();
        const auto link = access.linkAt(access.cursor().row, 0);
        // Both must agree on whether there is a link, so once the empty case is skipped, both the
        // link and the expected address hold values.
        ASSERT_EQ(link.has_value(), item.uri.has_value());
        if (!link)
            continue;
        EXPECT_EQ(link->uri, *item.uri);
        EXPECT_EQ(link->cells.size(), item.spans);
    }
}

} // namespace
} // namespace ravlen::vt
