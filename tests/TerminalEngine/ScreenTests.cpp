// Bytes in, screen text and cursor out, for each group of sequences. Every case also runs with the
// input fed one byte at a time: a sequence split anywhere must mean the same.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

// The size comes last and has defaults, so a case can leave it out or give the columns alone. Ten
// columns by four rows lets short inputs reach the margins, the wrap and the scrolling.
struct ScreenCase {
    const char* name;
    std::string input;
    std::string screen; // rows joined by '|', trailing empty rows dropped
    std::string cursor; // "row,column", 1-based
    int columns = 10;
    int rows = 4;
};

// Every run gets a new Terminal, so no modes, tab stops or cursor position carry over between
// cases or between the two ways of feeding. Both the screen and the cursor are compared, because
// many errors leave the text right but the cursor one column off.
void runScreenCases(const std::vector<ScreenCase>& cases) {
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(byteByByte ? "fed byte by byte" : "fed at once");
            Terminal terminal(sized(c.columns, c.rows));
            if (byteByByte) {
                // The view passed to feed covers this loop's copy of the byte, which lasts for one
                // pass only. The length of 1 is given because no terminator follows it.
                for (char byte : c.input)
                    terminal.feed(std::string_view(&byte, 1));
            } else {
                terminal.feed(c.input);
            }
            EXPECT_EQ(screenText(terminal), c.screen);
            EXPECT_EQ(cursorText(terminal), c.cursor);
        }
    }
}

// Some literals are split because a hex escape takes in every hex digit after it: "\x0b" followed
// directly by "b" would be one escape. In the malformed case, FF gives one replacement and the
// unfinished E4 B8 gives one for both bytes, so five columns are filled and the cursor ends in
// column 6.
TEST(TerminalScreen, PrintsTextAndHandlesLineControls) {
    runScreenCases({
        {"plain text", "abc", "abc", "1,4"},
        {"CR LF", "ab\r\ncd", "ab|cd", "2,3"},
        {"LF keeps the column", "ab\ncd", "ab|  cd", "2,5"},
        {"backspace", "ab\bX", "aX", "1,3"},
        {"NEL and IND",
         "a\x1b"
         "Eb\x1b"
         "Dc",
         "a|b| c", "3,3"},
        {"vertical tab and form feed move down",
         "a\x0b"
         "b\x0c"
         "c",
         "a| b|  c", "3,4"},
        {"malformed UTF-8 becomes replacement characters",
         "a\xff"
         "b\xe4\xb8"
         "c",
         "a\xef\xbf\xbd"
         "b\xef\xbf\xbd"
         "c",
         "1,6"},
        {"DEL is ignored",
         "a\x7f"
         "b",
         "ab", "1,3"},
    });
}

// Bytes that can't begin or continue a valid character are replaced one by one, so C0 80 C1 BF
// gives four replacements. In the first case the '|' characters are printed text, not row
// separators: seven characters and six bars fill 13 columns, which is why it needs a wider screen
// and ends in column 14.
TEST(TerminalScreen, DecodesUtf8AtTheEdgesOfEachLength) {
    const std::string r = "\xef\xbf\xbd"; // U+FFFD
    runScreenCases({
        {"the first and last scalars of each length",
         "\xc2\xa0|\xdf\xbf|\xe0\xa0\x80|\xed\x9f\xbf|\xee\x80\x80|\xf0\x90\x80\x80|\xf4\x8f\xbf\xbf",
         "\xc2\xa0|\xdf\xbf|\xe0\xa0\x80|\xed\x9f\xbf|\xee\x80\x80|\xf0\x90\x80\x80|\xf4\x8f\xbf\xbf", "1,14",
         20},
        {"overlong two-byte forms", "\xc0\x80\xc1\xbf", r + r + r + r, "1,5"},
        {"an overlong three-byte form", "\xe0\x9f\xbf", r + r + r, "1,4"},
        {"a surrogate", "\xed\xa0\x80", r + r + r, "1,4"},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", r + r + r + r, "1,5"},
        {"past U+10FFFF", "\xf4\x90\x80\x80\xf5\x80", r + r + r + r + r + r, "1,7"},
    });
}

// After the tenth character the cursor stays in column 10 with a wrap pending, and only the next
// printed character moves down. Backspace then goes to column 9, so X replaces the "8" and gives
// "01234567X9". A wide character needs two free columns: after nine digits it moves to the next
// row, or with auto-wrap off is dropped while the cursor stays in column 10.
TEST(TerminalScreen, WrapsWithThePendingWrapRule) {
    runScreenCases({
        {"a full row leaves the cursor on the last column", "0123456789", "0123456789", "1,10"},
        {"the next character wraps", "0123456789X", "0123456789|X", "2,2"},
        {"carriage return cancels the pending wrap", "0123456789\rX", "X123456789", "1,2"},
        {"without auto-wrap the last column is overwritten",
         "\x1b[?7l"
         "0123456789AB",
         "012345678B", "1,10"},
        {"a wide character at the right margin moves to the next row", "123456789\xe4\xb8\xad",
         "123456789|\xe4\xb8\xad", "2,3"},
        {"wrapping at the bottom scrolls",
         "\x1b[4;1H"
         "0123456789XY",
         "||0123456789|XY", "4,3"},
        {"backspace with a wrap pending moves left from the last column", "0123456789\bX", "01234567X9",
         "1,10"},
        {"backspace with a wrap pending then CUB", "0123456789\b\x1b[DX", "0123456X89", "1,9"},
        {"without auto-wrap a wide character at the margin is not drawn",
         "\x1b[?7l"
         "123456789\xe4\xb8\xad",
         "123456789", "1,10"},
        {"without auto-wrap a wide character on a full row is not drawn",
         "\x1b[?7l"
         "0123456789\xe4\xb8\xad",
         "0123456789", "1,10"},
        {"without auto-wrap a wide character still fits one column before the margin",
         "\x1b[?7l"
         "12345678\xe4\xb8\xad",
         "12345678\xe4\xb8\xad", "1,10"},
    });
}

// The four arrow moves can be traced: X is written at row 2, column 5, and Y at row 4, column 6.
// Three columns back from 7 puts Z in column 4, and one step forward puts W in column 6, over the
// Y. That is why Y is missing from the expected screen.
TEST(TerminalScreen, MovesTheCursor) {
    runScreenCases({
        {"CUP", "\x1b[2;3HX", "|  X", "2,4"},
        {"CUP clamps to the screen", "\x1b[99;99HX", "|||         X", "4,10"},
        {"HVP", "\x1b[3;2fX", "|| X", "3,3"},
        {"CUU CUD CUB CUF", "\x1b[3;5H\x1b[AX\x1b[2BY\x1b[3DZ\x1b[CW", "|    X||   Z W", "4,7"},
        {"CHA and VPA", "\x1b[5GA\x1b[3dB", "    A||     B", "3,7"},
        {"CNL and CPL", "\x1b[3;5H\x1b[EX\x1b[2FY", "|Y||X", "2,2"},
        {"HPR and VPR", "\x1b[2aX\x1b[2eY", "  X||   Y", "3,5"},
        {"save and restore cursor",
         "\x1b[2;3H\x1b"
         "7\x1b[4;4H\x1b"
         "8X",
         "|  X", "2,4"},
        {"CSI s and CSI u", "\x1b[2;3H\x1b[s\x1b[4;4H\x1b[uX", "|  X", "2,4"},
        {"C1 CSI in UTF-8 form",
         "\xc2\x9b"
         "2;3HX",
         "|  X", "2,4"},
    });
}

// Erasing to the left or above includes the cursor's own cell: with the cursor in column 3,
// "abcdef" becomes three blanks and "def". Erasing, inserting and deleting leave the cursor where
// it was. Writing X on the second half of a wide character must clear the first half too, or half
// a character would remain in column 1.
TEST(TerminalScreen, ErasesInsertsAndDeletes) {
    runScreenCases({
        {"EL right", "abcdef\x1b[1;3H\x1b[K", "ab", "1,3"},
        {"EL left", "abcdef\x1b[1;3H\x1b[1K", "   def", "1,3"},
        {"EL all", "abc\x1b[2K", "", "1,4"},
        {"ED below", "aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[J", "aaa|b", "2,2"},
        {"ED above", "aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[1J", "|  b|ccc", "2,2"},
        {"ED all keeps the cursor", "aaa\x1b[2J", "", "1,4"},
        {"ECH", "abcdef\x1b[1;2H\x1b[3X", "a   ef", "1,2"},
        {"ICH", "abcdef\x1b[1;2H\x1b[2@", "a  bcdef", "1,2"},
        {"ICH pushes characters off the edge", "0123456789\x1b[1;1H\x1b[3@", "   0123456", "1,1"},
        {"DCH", "abcdef\x1b[1;2H\x1b[2P", "adef", "1,2"},
        {"insert mode", "abc\x1b[1;2H\x1b[4hX", "aXbc", "1,3"},
        {"IL", "1\r\n2\r\n3\r\n4\x1b[2;1H\x1b[L", "1||2|3", "2,1"},
        {"DL", "1\r\n2\r\n3\r\n4\x1b[2;1H\x1b[M", "1|3|4", "2,1"},
        {"DECALN fills the screen", "\x1b#8", "EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE|EEEEEEEEEE", "1,1"},
        {"REP repeats the last character", "a\x1b[3b", "aaaa", "1,5"},
        {"overwriting half of a wide character blanks the other half", "\xe4\xb8\xad\x1b[1;2HX", " X", "1,3"},
    });
}

// Setting a region sends the cursor home, so in the first case "1" lands on row 1, above the
// region. Rows 2 and 3 take "2" and "3", then each further line feed scrolls just those two rows,
// leaving "4" and "5" while "1" stays. The rejected region must leave the whole screen scrolling,
// so line feeds on row 4 keep X there.
TEST(TerminalScreen, ScrollsWithinRegions) {
    runScreenCases({
        {"LF at the bottom margin scrolls the region only",
         "\x1b[2;3r"
         "1\r\n2\r\n3\r\n4\r\n5",
         "1|4|5", "3,2"},
        {"RI at the top margin scrolls the region down", "\x1b[2;3r\x1b[2;1HA\x1bMB", "| B|A", "2,3"},
        {"origin mode addresses the region", "\x1b[2;3r\x1b[?6h\x1b[1;1HX", "|X", "2,2"},
        {"origin mode clamps to the region", "\x1b[2;3r\x1b[?6h\x1b[9;1HX", "||X", "3,2"},
        {"SU", "1\r\n2\r\n3\x1b[S", "2|3", "3,2"},
        {"SD", "1\r\n2\x1b[T", "|1|2", "2,2"},
        {"an invalid region is ignored", "\x1b[3;2r\x1b[4;1H\n\nX", "|||X", "4,2"},
        {"IL outside the region does nothing", "1\r\n2\r\n3\r\n4\x1b[2;3r\x1b[4;1H\x1b[L", "1|2|3|4", "4,1"},
        {"soft reset restores the region and origin", "\x1b[?6h\x1b[2;3r\x1b[!p\x1b[1;1HX", "X", "1,2"},
    });
}

// Default stops are at columns 1, 9 and 17, so two tabs from the start put X in column 17. A
// forward tab in the last column keeps a pending wrap, and the next character goes to the next
// row. A tab that only arrives in the last column sets no wrap, so X is written there. Back tab
// does move, from column 10 to 9, and so ends the wrap.
TEST(TerminalScreen, HandlesTabStops) {
    runScreenCases({
        {"default stops every eight columns", "a\tb", "a       b", "1,10", 20},
        {"set and clear", "\x1b[3g\x1b[1;4H\x1bH\r\tX", "   X", "1,5", 20},
        {"back tab", "\x1b[1;12H\x1b[ZX", "        X", "1,10", 20},
        {"forward tab count", "\x1b[2IX", "                X", "1,18", 20},
        {"tab stops at the last column",
         "\x1b[9I"
         "X",
         "                   X", "1,20", 20},
        {"a tab after the last column keeps the pending wrap", "0123456789\tX", "0123456789|X", "2,2"},
        {"so does CHT", "0123456789\x1b[3IX", "0123456789|X", "2,2"},
        {"and a tab after a wide character at the margin", "12345678\xe4\xb8\xad\tX",
         "12345678\xe4\xb8\xad|X", "2,2"},
        {"a tab onto the last column writes there", "\x1b[1;9H\tX", "         X", "1,10"},
        {"CBT still cancels the pending wrap", "0123456789\x1b[ZX", "01234567X9", "1,10"},
    });
}

// Format characters: the soft hyphen takes a column; the others take none and join the character
// before them.
TEST(TerminalScreen, GivesFormatCharactersTheirColumns) {
    const std::string softHyphen = "\xc2\xad";
    runScreenCases({
        {"soft hyphen", "ab" + softHyphen + "cd", "ab" + softHyphen + "cd", "1,6"},
        {"soft hyphen at the margin wraps like a letter", "123456789" + softHyphen + "x",
         "123456789" + softHyphen + "|x", "2,2"},
        {"soft hyphen after colour", "a\x1b[31m" + softHyphen + "b", "a" + softHyphen + "b", "1,4"},
    });
    struct ZeroWidth {
        const char* name;
        std::string character;
    };
    const ZeroWidth zeroWidth[] = {
        {"ZERO WIDTH SPACE", "\xe2\x80\x8b"},
        {"ZWNJ", "\xe2\x80\x8c"},
        {"ZWJ", "\xe2\x80\x8d"},
        {"LRM", "\xe2\x80\x8e"},
        {"RLM", "\xe2\x80\x8f"},
        {"WORD JOINER", "\xe2\x81\xa0"},
        {"BOM", "\xef\xbb\xbf"},
    };
    for (const ZeroWidth& format : zeroWidth) {
        SCOPED_TRACE(format.name);
        // Four letters leave the cursor in column 5, so the format character took no column. The
        // output still equals the input because screenLines writes a cell's joined characters
        // straight after its own.
        runScreenCases(
            {{"between letters", "ab" + format.character + "cd", "ab" + format.character + "cd", "1,5"}});
    }
}

// Two wide characters fill four columns, so the cursor ends in column 5. A mark after a wide
// character must be kept on its first cell: screenLines skips the second one before it looks at
// marks, so a mark stored there would vanish from the text. A mark with no character before it has
// no cell to join.
TEST(TerminalScreen, ShowsWideAndCombiningCharacters) {
    runScreenCases({
        {"wide characters take two columns", "\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87", "1,5"},
        {"combining mark joins the character before", "e\xcc\x81x", "e\xcc\x81x", "1,3"},
        {"combining mark after a wide character", "\xe4\xb8\xad\xcc\x81", "\xe4\xb8\xad\xcc\x81", "1,3"},
        {"emoji are wide", "\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!", "1,4"},
        {"combining mark at the start of the screen is dropped",
         "\xcc\x81"
         "a",
         "a", "1,2"},
    });
}

// Mode 1049 enters with the cursor where it was, so "ALT" starts in column 5 after "main", and
// leaving brings the cursor back to that column. Modes 47 and 1047 are told apart by entering
// again: after 47 the "A" is still there, after 1047 the screen is empty. In both, the cursor
// stays in column 2.
TEST(TerminalScreen, SwitchesCharsetsAndScreens) {
    runScreenCases({
        {"DEC line drawing", "\x1b(0lqk\x1b(Bx", "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90x", "1,5"},
        {"shift out to G1", "\x1b)0\x0eq\x0fq", "\xe2\x94\x80q", "1,3"},
        {"1049 saves the cursor and clears", "main\x1b[?1049hALT", "    ALT", "1,8"},
        {"1049 restores the main screen and cursor", "main\x1b[?1049hALT\x1b[?1049l", "main", "1,5"},
        {"47 keeps the alternate contents", "\x1b[?47hA\x1b[?47l\x1b[?47h", "A", "1,2"},
        {"1047 clears the alternate screen when leaving", "\x1b[?1047hA\x1b[?1047l\x1b[?47h", "", "1,2"},
        {"RIS clears the screen",
         "abc\x1b"
         "cX",
         "X", "1,2"},
    });
}

// Every string (DCS, OSC, APC, PM, SOS), begun by ESC or by its C1 control in UTF-8 form, ends at ST
// in either form and at CAN or SUB; the text after it must appear.
TEST(TerminalScreen, EndsStringsAtEveryTerminator) {
    struct Introducer {
        const char* name;
        std::string bytes;
    };
    const Introducer introducers[] = {
        {"DCS", "\x1bP"},
        {"DCS in UTF-8", "\xc2\x90"},
        {"OSC", "\x1b]"},
        {"OSC in UTF-8", "\xc2\x9d"},
        {"APC", "\x1b_"},
        {"APC in UTF-8", "\xc2\x9f"},
        {"PM in UTF-8", "\xc2\x9e"},
        {"SOS in UTF-8", "\xc2\x98"},
    };
    struct Terminator {
        const char* name;
        std::string bytes;
    };
    const Terminator terminators[] = {
        {"ST in UTF-8", "\xc2\x9c"},
        {"ESC \\", "\x1b\\"},
        {"CAN", "\x18"},
        {"SUB", "\x1a"},
    };
    // Strings keep other characters from U+0080 to U+00BF (whose UTF-8 also begins with C2).
    const std::string bodies[] = {"0;q", "2;t\xc2\xa0i\xc2\xbf", "1$q\xc2\xc2\x9c"};
    // Eight introducers, four terminators and three bodies make 96 combinations, each run in both
    // ways of feeding. The third body holds a stray C2 and then C2 9C, which is itself a
    // terminator, so the string can end inside the body; the terminator that follows must then
    // print nothing.
    for (const Introducer& introducer : introducers) {
        for (const Terminator& terminator : terminators) {
            for (const std::string& body : bodies) {
                SCOPED_TRACE(std::string(introducer.name) + " ended by " + terminator.name);
                runScreenCases({{"text after the string",
                                 "a" + introducer.bytes + body + terminator.bytes + "bc", "abc", "1,4"}});
            }
        }
    }
}

// What a string ended by U+009C carries takes effect as with ESC \.
TEST(TerminalScreen, StringsEndedByC1StringTerminatorTakeEffect) {
    // Feeds both ways by hand, since runScreenCases checks neither the title nor the replies.
    for (bool byteByByte : {false, true}) {
        SCOPED_TRACE(byteByByte ? "fed byte by byte" : "fed at once");
        Terminal terminal(sized(10, 2));
        // A title string comes first, then a DCS request for the current attributes, then plain
        // text. The title holds an "é", whose bytes C3 A9 must pass through the string unchanged.
        const std::string input = "\xc2\x9d"
                                  "2;h\xc3\xa9llo\xc2\x9c"
                                  "\xc2\x90$qm\xc2\x9cok";
        if (byteByByte) {
            for (char byte : input)
                terminal.feed(std::string_view(&byte, 1));
        } else {
            terminal.feed(input);
        }
        EXPECT_EQ(terminal.lock().title(), "h\xc3\xa9llo");
        // No attribute has been set, so the reported setting is "0m".
        EXPECT_EQ(replies(terminal), "\x1bP1$r0m\x1b\\");
        EXPECT_EQ(screenText(terminal), "ok");
    }
}

// Each case shows where normal printing resumes. CAN drops "2;3", so X prints at the start; a
// second ESC drops the unfinished "2" and the new sequence moves to row 3. A carriage return
// inside a CSI takes effect without ending it, so "1;1H" is still read as parameters. With 200
// separators the whole sequence is dropped, including its "1H", and none of it is printed. Huge
// numbers must end at the last row and column instead of overflowing.
TEST(TerminalScreen, SurvivesMalformedSequences) {
    runScreenCases({
        {"CAN aborts a sequence", "\x1b[2;3\x18X", "X", "1,2"},
        {"ESC restarts a sequence", "\x1b[2\x1b[3;1HX", "||X", "3,2"},
        {"controls inside CSI are executed", "ab\x1b[\r1;1HX", "Xb", "1,2"},
        {"too many parameters drop the sequence", "\x1b[" + std::string(200, ';') + "1HX", "X", "1,2"},
        {"huge parameters are clamped", "\x1b[99999999999999;99999999999999HX", "|||         X", "4,10"},
        {"APC PM SOS are consumed", "a\x1b_hidden\x1b\\b\x1b^x\x1b\\c\x1bXy\x1b\\d", "abcd", "1,5"},
        {"DCS passthrough is consumed", "a\x1bPq#0;2;0;0;0#0~~@@\x1b\\b", "ab", "1,3"},
        {"an unterminated OSC swallows until a terminator",
         "a\x1b]0;title\x07"
         "b",
         "ab", "1,3"},
        {"intermediate before parameter is ignored", "\x1b[ 5HX", "X", "1,2"},
        {"unknown private sequences are ignored", "\x1b[?999;42zX", "X", "1,2"},
    });
}

} // namespace
} // namespace ravlen::vt
