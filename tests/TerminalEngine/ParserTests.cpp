// The parser alone: byte streams in, the actions it reports out, with no screen behind it. Every
// case also runs fed one byte at a time, split in two at every point, and followed by enough text
// for the parser's read-ahead paths: a sequence split anywhere must mean the same.

#include "TerminalEngine/ParserLoop.h"

#include "Support/Utf8.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

namespace ravlen::vt {
namespace {

// Writes each action as a line of text; consecutive printed text joins one "print:" action, as the
// parser may hand a run over in pieces.
struct ParserRecorder {
    std::vector<std::string> actions;

    // Joining runs hides where the parser cut the text, which lets one expected list serve every
    // way of chunking the input. The empty check must come first, as back() on an empty vector is
    // undefined.
    void print(std::string_view text) {
        if (!actions.empty() && actions.back().starts_with("print:")) {
            actions.back() += text;
        } else {
            actions.push_back("print:" + std::string(text));
        }
    }
    void printAscii(const char* text, std::size_t length) { print(std::string_view(text, length)); }
    // Turns the code points back into UTF-8, so text arriving this way is recorded exactly like
    // text given to print().
    void printCodepoints(const char32_t* text, std::size_t count) {
        std::string utf8;
        for (std::size_t i = 0; i < count; ++i)
            utf8::append(utf8, text[i]);
        print(utf8);
    }
    // Returns its start pointer, so it takes no bytes and records nothing; the text has to arrive
    // through the print callbacks to be seen.
    const std::uint8_t* appendUtf8ToPlainRow(const std::uint8_t* p, const std::uint8_t*) { return p; }
    void executeControl(std::uint8_t byte) { actions.push_back(fmt::format("C0:{:02x}", byte)); }
    void executeC1(std::uint8_t code) { actions.push_back(fmt::format("C1:{:02x}", code)); }
    void dispatchEscape(const Sequence& sequence, std::uint8_t final) {
        actions.push_back("esc:" + intermediates(sequence) + char(final));
    }
    // Written in the order of the sequence itself: marker, parameters, intermediates, final byte,
    // as in "csi:?2026$p".
    void dispatchCsi(const Sequence& sequence, std::uint8_t final) {
        actions.push_back("csi:" + parameters(sequence) + intermediates(sequence) + char(final));
    }
    void dispatchOsc(std::string_view payload, bool bellTerminated) {
        actions.push_back("osc:" + std::string(payload) + (bellTerminated ? " BEL" : " ST"));
    }
    void dispatchDcs(const Sequence& sequence, std::uint8_t final, std::string_view data) {
        actions.push_back("dcs:" + parameters(sequence) + intermediates(sequence) + char(final) + " " +
                          std::string(data));
    }

    // The private marker, then the values: ';' between parameters, ':' before a sub-parameter,
    // nothing for an absent one.
    static std::string parameters(const Sequence& sequence) {
        std::string out;
        if (sequence.prefix)
            out += sequence.prefix;
        // Separators depend on position and not on presence, so "\x1b[;0;5r" keeps its absent
        // first value apart from a zero and gives ";0;5". With no parameters the loop adds
        // nothing.
        for (int i = 0; i < sequence.count; ++i) {
            if (i > 0)
                out += sequence.isSubParameter(i) ? ':' : ';';
            if (sequence.isPresent(i))
                out += std::to_string(sequence.values[std::size_t(i)]);
        }
        return out;
    }
    // The length comes from the count, so no terminating zero is needed in the array.
    static std::string intermediates(const Sequence& sequence) {
        return std::string(sequence.intermediates, std::size_t(sequence.intermediateCount));
    }
};
// Reports a missing or mistyped callback here, at compile time, rather than deep inside the
// parser's templates.
static_assert(ParserSink<ParserRecorder>);

// One parser and one recorder see all the chunks, so a sequence left open at the end of one chunk
// is continued by the next. The chunks are only views: the text behind them must outlive the call.
std::vector<std::string> parse(const std::vector<std::string_view>& chunks) {
    Parser parser;
    ParserRecorder recorder;
    for (std::string_view chunk : chunks) {
        parser.parse(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size(), recorder);
    }
    return recorder.actions;
}

// Flattens the list to one string such as "print:a | csi:1m", so a mismatch prints both sides on a
// single readable line.
std::string joined(const std::vector<std::string>& actions) {
    std::string out;
    for (const std::string& action : actions)
        out += (out.empty() ? "" : " | ") + action;
    return out;
}

struct ParserCase {
    const char* name;
    std::string input;
    std::vector<std::string> actions;
};

TEST(TerminalParser, ReportsTheActionsOfEachByteStream) {
    // The loop gives 33 parameters and the closing "1m" one more, 34 in all. That is above what
    // the parser accepts, and the whole sequence must vanish, leaving just the "x" that follows
    // it.
    const std::string thirtyThree = [] {
        std::string parameters;
        for (int i = 0; i < 33; ++i)
            parameters += "1;";
        return "\x1b[" + parameters + "1m";
    }();
    // Some literals are cut in two because a C++ hex escape takes every hex digit after it:
    // "\x7fb" would be one escape, not DEL and the letter b. Among the edge cases, a broken UTF-8
    // lead byte becomes U+FFFD while the "(" after it is kept, and the value 99999999 is held at
    // 65535.
    const std::vector<ParserCase> cases = {
        {"plain text", "hello, world", {"print:hello, world"}},
        {"line ends", "a\r\nb\t", {"print:a", "C0:0d", "C0:0a", "print:b", "C0:09"}},
        {"bell and backspace", "\x07\x08", {"C0:07", "C0:08"}},
        {"DEL is dropped",
         "a\x7f"
         "b",
         {"print:ab"}},
        {"UTF-8",
         "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80",
         {"print:caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x98\x80"}},
        {"broken UTF-8", "\xc3(\xff", {"print:\xef\xbf\xbd(\xef\xbf\xbd"}},
        {"C1 control in UTF-8", "\xc2\x84x", {"C1:84", "print:x"}},
        {"ESC final",
         "\x1b"
         "7\x1b"
         "8",
         {"esc:7", "esc:8"}},
        {"ESC intermediates", "\x1b(0\x1b#8", {"esc:(0", "esc:#8"}},
        {"CSI without parameters", "\x1b[H", {"csi:H"}},
        {"CSI parameters", "\x1b[12;34H", {"csi:12;34H"}},
        {"CSI empty and zero parameters", "\x1b[;0;5r", {"csi:;0;5r"}},
        {"CSI sub-parameters", "\x1b[38:2:10:20:30;1m", {"csi:38:2:10:20:30;1m"}},
        {"CSI private marker",
         "\x1b[?25l\x1b[>c\x1b[=1u\x1b[<1;2;3M",
         {"csi:?25l", "csi:>c", "csi:=1u", "csi:<1;2;3M"}},
        {"CSI intermediates", "\x1b[2 q\x1b[?2026$p\x1b[!p", {"csi:2 q", "csi:?2026$p", "csi:!p"}},
        {"CSI value clamped", "\x1b[99999999m", {"csi:65535m"}},
        {"CSI marker after a parameter is dropped", "\x1b[1?hx", {"print:x"}},
        {"CSI with too many parameters is dropped", thirtyThree + "x", {"print:x"}},
        {"control inside CSI runs first", "\x1b[1\n;2H", {"C0:0a", "csi:1;2H"}},
        {"CAN aborts a sequence",
         "\x1b[1\x18"
         "A",
         {"print:A"}},
        {"ESC restarts a sequence", "\x1b[1\x1b[2J", {"csi:2J"}},
        {"C1 CSI in UTF-8",
         "\xc2\x9b"
         "5A",
         {"csi:5A"}},
        {"OSC ended by BEL", "\x1b]0;title\x07", {"osc:0;title BEL"}},
        {"OSC ended by ESC \\", "\x1b]8;;http://x\x1b\\", {"osc:8;;http://x ST", "esc:\\"}},
        {"OSC keeps UTF-8", "\x1b]2;\xc3\xa9t\xc3\xa9\x07", {"osc:2;\xc3\xa9t\xc3\xa9 BEL"}},
        {"DECRQSS", "\x1bP$qm\x1b\\", {"dcs:$q m", "esc:\\"}},
        {"other DCS is skipped", "\x1bPq#0;2;0;0;0\x1b\\x", {"esc:\\", "print:x"}},
        {"APC, PM and SOS are skipped",
         "\x1b_apc\x1b\\\x1b^pm\x1b\\\x1bXsos\x1b\\",
         {"esc:\\", "esc:\\", "esc:\\"}},
        {"text between sequences",
         "a\x1b[1mb\x1b[0mc",
         {"print:a", "csi:1m", "print:b", "csi:0m", "print:c"}},
    };
    // Enough text after the input for the paths that read a whole sequence ahead.
    const std::string tail(48, 'z');
    for (const ParserCase& c : cases) {
        const std::string expected = joined(c.actions);
        EXPECT_EQ(joined(parse({c.input})), expected) << c.name;

        std::vector<std::string_view> bytes;
        // Each view points into `c.input` itself and not into a temporary, so it stays valid until
        // parse() has run.
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            bytes.push_back(std::string_view(c.input).substr(i, 1));
        }
        EXPECT_EQ(joined(parse(bytes)), expected) << c.name << ", byte by byte";

        // Starts at 1 and stops before the size, so both halves hold at least one byte: the three
        // bytes of "\x1b[H" are split after the first and after the second.
        for (std::size_t split = 1; split < c.input.size(); ++split) {
            const std::string_view input(c.input);
            EXPECT_EQ(joined(parse({input.substr(0, split), input.substr(split)})), expected)
                << c.name << ", split at " << split;
        }

        // Follows the recorder's joining rule: the tail extends a final "print:" action, and
        // otherwise becomes an action of its own, so "csi:H" is followed by "print:zzz...". An
        // input must therefore end outside any sequence, or the tail would be swallowed by it.
        std::vector<std::string> followed = c.actions;
        if (!followed.empty() && followed.back().starts_with("print:")) {
            followed.back() += tail;
        } else {
            followed.push_back("print:" + tail);
        }
        EXPECT_EQ(joined(parse({c.input + tail})), joined(followed)) << c.name << ", followed by text";
    }
}

} // namespace
} // namespace ravlen::vt
