// Each vector kernel against its scalar version on the same inputs: the scalar set is what builds
// without SSE2, so it must agree byte for byte.

#include "TerminalEngine/SimdKernels.h"

#include "TestRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen::vt {
namespace {

using namespace testing;

// The bytes that end a printable run, at every position of inputs around the 8- and 16-byte steps.
std::vector<std::string> printableRunInputs() {
    // Length n adds one clean string and seven stopped ones per position, 1 + 7n in all, so
    // lengths 0 to 40 give 5781 inputs, the empty string among them.
    std::vector<std::string> inputs;
    // Built from a list of characters because a string literal would end at the NUL. 0x1F and 0x7F
    // sit just outside the printable range at either end; 0x80 and 0xFF are negative as signed
    // bytes, so they catch a comparison made with the wrong sign.
    const std::string stops = {'\0', '\x1f', '\x7f', '\x80', '\xff', '\x1b', '\n'};
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += char(0x20 + (i * 7) % 95); // 0x20..0x7E
        inputs.push_back(text);
        // One stop at a time, with printable text after it: the right answer is exactly `at`, and
        // a kernel that goes on counting past the stop gets a larger number.
        for (std::size_t at = 0; at < length; ++at) {
            for (char stop : stops) {
                std::string stopped = text;
                stopped[at] = stop;
                inputs.push_back(stopped);
            }
        }
    }
    return inputs;
}

// The cast to an unsigned byte matters where char is signed: 0x80 would otherwise be negative.
std::size_t referencePrintableRun(const std::string& text) {
    std::size_t run = 0;
    while (run < text.size() && std::uint8_t(text[run]) >= 0x20 && std::uint8_t(text[run]) < 0x7F)
        ++run;
    return run;
}

// A default pen, one that mixes an indexed and an RGB colour, and one with every bit of extra set.
// ScrollbackRunsAgree picks from these with below(3), so a pen added here needs that bound raised
// too.
const Cell pens[] = {
    Cell{},
    Cell{.foreground = Color::indexed(1), .background = Color::rgb(10, 20, 30), .flags = 0x05, .extra = 7},
    Cell{.foreground = Color::rgb(255, 255, 255), .flags = CellFlag::styleMask, .extra = 0xFFFF},
};

TEST(TerminalSimdKernels, PrintableRunsAgree) {
    for (const std::string& input : printableRunInputs()) {
        const auto* begin = reinterpret_cast<const std::uint8_t*>(input.data());
        const std::size_t expected = referencePrintableRun(input);
        const std::uint8_t* end = begin + input.size();
        EXPECT_EQ(kernels::scalar::printableRun(begin, end), expected) << "scalar: " << input;
#if defined(__SSE2__)
        EXPECT_EQ(kernels::sse2::printableRun(begin, end), expected) << "SSE2: " << input;
#endif
    }
}

TEST(TerminalSimdKernels, WideningAndStoringAsciiAgree) {
    // The seed must not be zero: the generator only shifts and xors its state, so zero would stay
    // zero and every byte would be the same.
    Random random{0x5eed};
    for (int round = 0; round < 64; ++round) {
        std::uint8_t bytes[16];
        // The full byte range, not just ASCII: 0xE9 has to widen to 0x000000E9, and sign extension
        // would make it 0xFFFFFFE9.
        for (std::uint8_t& byte : bytes)
            byte = std::uint8_t(random.below(256));
        char32_t scalar[16] = {}, vector[16] = {};
        kernels::scalar::widen16(bytes, scalar);
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(scalar[i], char32_t(bytes[i])) << "round " << round;
#if defined(__SSE2__)
        kernels::sse2::widen16(bytes, vector);
        EXPECT_EQ(std::memcmp(scalar, vector, sizeof scalar), 0) << "round " << round;
#endif
    }
    for (const Cell& pen : pens) {
        // Counts from 0 to 40 cover nothing to store, fewer cells than a vector step, whole steps,
        // and steps with a remainder.
        for (std::size_t count = 0; count <= 40; ++count) {
            std::string text;
            for (std::size_t i = 0; i < count; ++i)
                text += char(0x20 + random.below(95));
            // One cell past the end shows a kernel writing beyond `count`.
            std::vector<Cell> scalar(count + 1, Cell{.codepoint = U'#'}), vector = scalar;
            kernels::scalar::storeAscii(scalar.data(), pen, text.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                // Storing text may change the codepoint and nothing else, so colours, flags and
                // extra must come through from the pen.
                Cell expected = pen;
                expected.codepoint = char32_t(std::uint8_t(text[i]));
                EXPECT_EQ(scalar[i], expected) << text << " at " << i;
            }
            EXPECT_EQ(scalar[count].codepoint, U'#');
#if defined(__SSE2__)
            kernels::sse2::storeAscii(vector.data(), pen, text.data(), count);
            // Both vectors began as equal copies, so comparing them whole also checks the guard
            // cell in full, where the scalar check looks at its codepoint alone.
            EXPECT_EQ(scalar, vector) << "SSE2: " << text;
#endif
        }
    }
}

TEST(TerminalSimdKernels, PenStampsAgree) {
    for (const Cell& pen : pens) {
        // The last codepoint is above 0xFFFF, so a stamp that kept only 16 bits would fail.
        for (char32_t codepoint : {U'a', U'\u00e9', U'\u4e2d', U'\U0001F600'}) {
            Cell scalar[3] = {}, vector[3] = {};
            const kernels::scalar::PenStamp stamp(pen);
            stamp.narrow(scalar, codepoint);
            // A wide stamp writes two cells, here 1 and 2: the first holds the codepoint, the
            // second is a trailer with codepoint 0.
            stamp.wide(scalar + 1, codepoint);
            EXPECT_EQ(scalar[0].codepoint, codepoint);
            EXPECT_EQ(scalar[1].flags, pen.flags | CellFlag::wide);
            EXPECT_EQ(scalar[2].flags, pen.flags | CellFlag::wideTrailer);
            EXPECT_EQ(scalar[2].codepoint, 0u);
#if defined(__SSE2__)
            const kernels::sse2::PenStamp vectorStamp(pen);
            vectorStamp.narrow(vector, codepoint);
            vectorStamp.wide(vector + 1, codepoint);
            for (int i = 0; i < 3; ++i) {
                // Comparing whole cells also covers the colours and extra, which the scalar checks
                // above leave out.
                EXPECT_EQ(scalar[i], vector[i]) << "cell " << i << " of " << std::uint32_t(codepoint);
            }
#endif
        }
    }
}

TEST(TerminalSimdKernels, ScrollbackRunsAgree) {
    // Rows of runs: attribute changes, wide characters whose trailer carries another extra, empty
    // cells, and flags that differ only in the width bits.
    Random random{0xace};
    for (int round = 0; round < 200; ++round) {
        std::vector<Cell> cells;
        // A row may overshoot 60: from 59 cells, a run of six wide characters adds twelve, so 71
        // is the most.
        while (cells.size() < 60) {
            Cell pen = pens[random.below(3)];
            // A small range of values for extra makes neighbouring runs sometimes differ in extra
            // alone, and sometimes not at all.
            if (random.chance(20))
                pen.extra = std::uint16_t(random.below(3));
            const int length = 1 + random.below(6);
            for (int i = 0; i < length; ++i) {
                Cell cell = pen;
                const int kind = random.below(10);
                if (kind == 0) {
                    cell.codepoint = 0;
                } else if (kind == 1) {
                    cell.codepoint = U'\u4e2d';
                    cell.flags = std::uint16_t(cell.flags | CellFlag::wide);
                    cells.push_back(cell);
                    cell.codepoint = 0;
                    // For the pen whose extra is 0xFFFF this wraps to 0. The cell is a fresh copy
                    // of the pen on each pass, so the change does not reach the next one.
                    cell.extra = std::uint16_t(cell.extra + 1);
                    cell.flags = std::uint16_t((cell.flags & ~CellFlag::wide) | CellFlag::wideTrailer);
                } else {
                    cell.codepoint = char32_t(0x21 + random.below(0x5E));
                }
                cells.push_back(cell);
            }
        }
        for (std::size_t start = 0; start < cells.size();) {
            // appendRun is given no output limit, so each buffer must hold the longest possible
            // run: 71 cells at three bytes each would take 213.
            std::uint8_t scalarText[256], vectorText[256];
            std::uint8_t* scalarOut = scalarText;
            const std::size_t scalarEnd =
                kernels::scalar::appendRun(cells.data(), start, cells.size(), scalarOut);
            // The loop moves on only through scalarEnd, so a run that consumed nothing would
            // repeat for ever.
            ASSERT_GT(scalarEnd, start) << "round " << round;
#if defined(__SSE2__)
            std::uint8_t* vectorOut = vectorText;
            const std::size_t vectorEnd =
                kernels::sse2::appendRun(cells.data(), start, cells.size(), vectorOut);
            EXPECT_EQ(vectorEnd, scalarEnd) << "round " << round << " from " << start;
            EXPECT_EQ(std::string(scalarText, scalarOut), std::string(vectorText, vectorOut))
                << "round " << round << " from " << start;
#endif
            // Both kernels restart from the scalar end, so one wrong vector result does not shift
            // the later comparisons.
            start = scalarEnd;
        }
    }
}

} // namespace
} // namespace ravlen::vt
