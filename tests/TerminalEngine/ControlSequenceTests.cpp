// Control sequences found whole in the input are parsed and dispatched by shorter paths than those
// that arrive in pieces; these tests hold the two to the same result on generated sequences of every
// shape: parameter counts past the limit, values past the clamp, sub-parameters, prefixes in and out
// of place, intermediates, and controls inside sequences.

#include "ScreenHelpers.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ravlen::vt {
namespace {

using namespace testing;

// Mostly small values, as programs write them, with long runs of digits and leading zeros now and then.
std::string parameterValue(Random& random) {
    switch (random.below(10)) {
    case 0:
        return "";
    case 1:
        return std::to_string(random.below(100000));
    case 2:
        return "000" + std::to_string(random.below(300));
    case 3:
        return std::string(std::size_t(5 + random.below(20)), char('0' + random.below(10)));
    case 4:
        return std::to_string(random.below(256));
    default:
        return std::to_string(random.below(12));
    }
}

// Colours as programs send them, with the kinds and component counts now and then wrong.
std::string colorParameters(Random& random) {
    const char* const introducers[] = {"38", "48", "58"};
    const std::string separator = random.chance(25) ? ":" : ";";
    std::string out = introducers[random.below(3)];
    if (random.chance(50)) {
        out += separator + "5" + separator + std::to_string(random.below(300));
    } else {
        out += separator + (random.chance(90) ? "2" : std::to_string(random.below(7)));
        const int components = separator == ":" ? 3 + random.below(3) : 2 + random.below(3);
        for (int i = 0; i < components; ++i)
            out += separator + std::to_string(random.below(280));
    }
    return out;
}

std::string controlSequence(Random& random) {
    static const std::string finals = "mmmmmHHfKJABCDEFGdrrhhllhl@PXLMSTZbcnqpsug`aet";
    static const std::string modes[] = {"1",    "4",    "5",    "6",    "7",    "20",   "25",
                                        "47",   "66",   "1000", "1006", "1047", "1048", "1049",
                                        "2004", "2026", "9",    "1015", "1003", "12",   "1007"};
    std::string out = random.chance(3) ? "\xc2\x9b" : "\x1b[";
    if (random.chance(15))
        out += "<=>?"[random.below(4)];
    const int shape = random.below(10);
    const int count = shape < 6 ? random.below(6) : shape < 9 ? random.below(20) : random.below(41);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out += random.chance(12) ? ':' : ';';
        switch (random.below(8)) {
        case 0:
            out += colorParameters(random);
            break;
        case 1:
            out += modes[random.below(int(std::size(modes)))];
            break;
        default:
            out += parameterValue(random);
            break;
        }
    }
    if (random.chance(2))
        out += "<=>?"[random.below(4)]; // a prefix out of place: ignored to the end
    if (random.chance(2))
        out += "\r\n\b\x7f"[random.below(4)];
    if (random.chance(1))
        out += "\x18\x1a"[random.below(2)];
    if (random.chance(6)) {
        out += " $!\"#'*"[random.below(7)];
        if (random.chance(10))
            out += " $!"[random.below(3)];
    }
    if (random.chance(1))
        out += char(0x80 + random.below(0x40)); // not part of the sequence
    out += finals[std::size_t(random.below(int(finals.size())))];
    return out;
}

std::string controlSequenceStream(std::uint64_t seed, int pieces) {
    Random random{seed};
    std::string out;
    for (int i = 0; i < pieces; ++i) {
        switch (random.below(12)) {
        case 0:
            appendText(out, random);
            break;
        case 1:
            out += "\r\n";
            break;
        case 2:
            out += "\x1bP$qm\x1b\\";
            break; // the pen, as a reply
        case 3:
            out += "\x1b[6n";
            break; // the cursor, as a reply
        default:
            out += controlSequence(random);
            break;
        }
    }
    return out + "\x1bP$qm\x1b\\\x1b[6n\x1bP$qr\x1b\\";
}

struct Outcome {
    std::vector<std::vector<Cell>> screen;
    std::string text;
    CursorState cursor;
    TerminalModes modes;
    std::string replies;
    bool operator==(const Outcome&) const = default;
};

// The first part in which two outcomes differ; empty when they are alike.
std::string difference(const Outcome& actual, const Outcome& expected) {
    if (actual.replies != expected.replies)
        return "replies " + actual.replies + " instead of " + expected.replies;
    if (actual.cursor != expected.cursor)
        return "cursor";
    if (!(actual.modes == expected.modes))
        return "modes";
    if (actual.text != expected.text)
        return "text " + actual.text + " instead of " + expected.text;
    if (actual.screen != expected.screen)
        return "cells";
    return {};
}

Outcome outcomeOf(Terminal& terminal) {
    Outcome outcome;
    outcome.replies = replies(terminal);
    auto access = terminal.lock();
    outcome.screen.resize(std::size_t(access.rows()));
    for (int row = 0; row < access.rows(); ++row)
        access.copyRow(row, outcome.screen[std::size_t(row)]);
    outcome.text = access.bufferText();
    outcome.cursor = access.cursor();
    outcome.modes = access.modes();
    return outcome;
}

TEST(ControlSequences, WholeAndByteByByteInputGiveTheSameResult) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        const std::string input = controlSequenceStream(seed, 120);
        Terminal whole(sized(23, 9, 20));
        whole.feed(input);
        Terminal bytes(sized(23, 9, 20));
        for (char byte : input)
            bytes.feed(std::string_view(&byte, 1));
        ASSERT_EQ(difference(outcomeOf(whole), outcomeOf(bytes)), "") << "input: " << input;
    }
}

// Every cut of one sequence, with text before and after so both halves meet the whole-input path.
TEST(ControlSequences, ASequenceCutAnywhereGivesTheSameResult) {
    Random random{77};
    for (int round = 0; round < 60; ++round) {
        const std::string sequence = controlSequence(random) + "x" + controlSequence(random);
        const std::string input = "ab\x1b[3;4H" + sequence + "yz\x1bP$qm\x1b\\\x1b[6n" + std::string(40, 'w');
        SCOPED_TRACE(input);
        Terminal whole(sized(23, 9, 20));
        whole.feed(input);
        const Outcome expected = outcomeOf(whole);
        for (std::size_t cut = 1; cut < input.size(); ++cut) {
            SCOPED_TRACE(cut);
            Terminal pieces(sized(23, 9, 20));
            pieces.feed(std::string_view(input).substr(0, cut));
            pieces.feed(std::string_view(input).substr(cut));
            ASSERT_EQ(difference(outcomeOf(pieces), expected), "");
        }
    }
}

// The reply to a pen query after one SGR sequence.
std::string penAfter(const std::string& sgr) {
    Terminal terminal(sized(10, 2));
    terminal.feed("\x1b[" + sgr + "m\x1bP$qm\x1b\\" + std::string(40, ' '));
    return replies(terminal);
}

TEST(ControlSequences, SgrParametersTogetherActLikeOneAfterAnother) {
    struct Case {
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {{"1", "38;5;200", "48;2;1;2;3", "4"}},
        {{"31", "0", "44", "7", "27"}},
        {{"38;2;300;2;3", "38;5;17"}}, // an out-of-range component leaves the colour alone
        {{"38;5;256", "48;5;9"}},
        {{"4:3", "58:2::10:20:30", "21", "24"}},
        {{"58;5;9", "59", "39", "49"}},
        {{"38:5:12", "48:2:1:2:3", "1", "22"}},
        {{"97", "107", "90", "100", "53", "55"}},
        {{"2", "3", "5", "8", "9", "23", "25", "28", "29"}},
    };
    for (const Case& c : cases) {
        std::string together;
        std::string oneByOne;
        for (const std::string& group : c.groups) {
            together += (together.empty() ? "" : ";") + group;
            oneByOne += "\x1b[" + group + "m";
        }
        SCOPED_TRACE(together);
        Terminal terminal(sized(10, 2));
        terminal.feed(oneByOne + "\x1bP$qm\x1b\\" + std::string(40, ' '));
        EXPECT_EQ(penAfter(together), replies(terminal));
    }
}

TEST(ControlSequences, ParameterLimitsHoldOnEveryPath) {
    struct Case {
        std::string sgr;
        std::string pen; // the DECRQSS answer's attributes
    };
    std::string thirtyTwo = "1";
    for (int i = 1; i < 31; ++i)
        thirtyTwo += ";0";
    const Case cases[] = {
        {thirtyTwo + ";3", "0;3"},                       // 32 parameters: applied
        {"1;" + thirtyTwo + ";3", "0"},                  // 33: dropped whole
        {"38;5;0000000000000000000000017", "0;38:5:17"}, // leading zeros are not a large value
        {"38;5;99999999999", "0"},                       // clamped to 65535: not a colour
        {"38;2;1;2;65536", "0"},
        {"0001", "0;1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sgr);
        const std::string expected = "\x1bP1$r" + c.pen + "m\x1b\\";
        EXPECT_EQ(penAfter(c.sgr), expected);
        Terminal bytes(sized(10, 2));
        const std::string input = "\x1b[" + c.sgr + "m\x1bP$qm\x1b\\";
        for (char byte : input)
            bytes.feed(std::string_view(&byte, 1));
        EXPECT_EQ(replies(bytes), expected);
    }
}

} // namespace
} // namespace ravlen::vt
