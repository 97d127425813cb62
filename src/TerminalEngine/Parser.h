#pragma once
// The byte-stream parser: UTF-8, C0/C1 controls, ESC, CSI (with colon sub-parameters), OSC, DCS, and
// SOS/PM/APC strings consumed without effect; strings end at ST (ESC \ or U+009C), CAN or SUB. It
// keeps its state across calls, so a sequence may be split anywhere. Printable text goes to its sink
// in runs, never byte by byte.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ravlen::vt {

// A control sequence's parameters: CSI P1;P2:sub;... with a private prefix and intermediates.
struct Sequence {
    static constexpr int maxParameters = 32;
    static constexpr std::uint32_t maxValue = 65535; // larger values are clamped

    std::array<std::uint16_t, maxParameters> values{};
    std::uint32_t subParameterMask =
        0;                         // bit i: parameter i follows a ':' (a sub-parameter of the one before)
    std::uint32_t presentMask = 0; // bit i: parameter i had digits (0 and empty differ for a few)
    int count = 0;
    char prefix = 0; // '<', '=', '>' or '?'
    char intermediates[2] = {0, 0};
    int intermediateCount = 0;
    bool overflow = false; // too many parameters or intermediates: the sequence is dropped

    // Parameter i, or `fallback` when absent or 0.
    int get(int index, int fallback) const {
        return index < count && values[std::size_t(index)] != 0 ? values[std::size_t(index)] : fallback;
    }
    bool isSubParameter(int index) const { return index < count && (subParameterMask >> index) & 1u; }
    bool isPresent(int index) const { return index < count && (presentMask >> index) & 1u; }
    char intermediate() const { return intermediateCount > 0 ? intermediates[0] : 0; }
    // The values need no clearing: only the first `count` are ever read.
    void reset() {
        subParameterMask = 0;
        presentMask = 0;
        count = 0;
        prefix = 0;
        intermediateCount = 0;
        overflow = false;
    }
};

// What the parser reports to: the emulator, or a test's recorder. The loop is a template over it
// (ParserLoop.h) so the calls inline.
template <class T>
concept ParserSink = requires(T& sink, const Sequence& sequence, std::uint8_t byte, const char* ascii,
                              const char32_t* text, std::size_t count, const std::uint8_t* input,
                              std::string_view string, bool flag) {
    sink.printAscii(ascii, count);     // printable ASCII (0x20..0x7E), a run at a time
    sink.printCodepoints(text, count); // other characters, decoded (U+FFFD for broken UTF-8)
    // Prints whole, valid UTF-8 characters straight from the input while it can; returns where it
    // stopped (`input` when it took nothing: the parser decodes them itself then).
    { sink.appendUtf8ToPlainRow(input, input) } -> std::same_as<const std::uint8_t*>;
    sink.executeControl(byte); // C0 controls other than ESC, CAN, SUB
    sink.executeC1(byte);      // C1 controls that introduce no string or sequence
    sink.dispatchEscape(sequence, byte);
    sink.dispatchCsi(sequence, byte);
    sink.dispatchOsc(string, flag); // payload, ended by BEL
    sink.dispatchDcs(sequence, byte, string);
};

class Parser {
public:
    static constexpr std::size_t maxClipboardString = 1'500'000; // base64 of a 1 MiB payload, and its prefix
    static constexpr std::size_t maxOtherString = 8192;
    static constexpr std::size_t maxDcsString = 256;
    // Bytes that must follow "ESC [" for a control sequence to be parsed straight from the input:
    // a prefix, 32 bytes of parameters, and a last parameter's first digits and final byte past them.
    static constexpr std::ptrdiff_t wholeCsiWindow = 1 + 1 + 32 + 4;

    template <ParserSink Sink> void parse(const std::uint8_t* data, std::size_t length, Sink& sink);

private:
    enum class State : std::uint8_t {
        ground,
        escape,
        escapeIntermediate,
        csiEntry,
        csiParam,
        csiIntermediate,
        csiIgnore,
        oscString,
        dcsEntry,
        dcsParam,
        dcsIntermediate,
        dcsPassthrough,
        dcsIgnore,
        ignoredString, // SOS, PM, APC
    };

    static constexpr std::uint8_t ESC = 0x1B;
    static constexpr std::uint8_t CAN = 0x18;
    static constexpr std::uint8_t SUB = 0x1A;
    static constexpr std::uint8_t BEL = 0x07;

    // ParserLoop.h
    template <class Sink>
    const std::uint8_t* parseGround(const std::uint8_t* p, const std::uint8_t* end, Sink& sink);
    template <class Sink>
    const std::uint8_t* parseUtf8(const std::uint8_t* p, const std::uint8_t* end, Sink& sink);
    template <class Sink>
    const std::uint8_t* parseCsiParameters(const std::uint8_t* p, const std::uint8_t* end, Sink& sink);
    template <class Sink> const std::uint8_t* parseWholeCsi(const std::uint8_t* p, Sink& sink);
    template <class Sink>
    const std::uint8_t* parseOsc(const std::uint8_t* p, const std::uint8_t* end, Sink& sink);
    template <class Sink> void handleControl(std::uint8_t byte, Sink& sink);
    template <class Sink> void handleC1(std::uint8_t code, Sink& sink);
    template <class Sink> void finishOsc(Sink& sink, bool bellTerminated);
    template <class Sink> void finishDcs(Sink& sink);
    bool inDcsOrIgnoredString() const;
    // ParserCollect.cpp
    void dcsByte(std::uint8_t byte);
    bool parameterByte(std::uint8_t byte, State parameters, State ignore);
    void startDcsData(std::uint8_t final);
    void enterEscape();
    void enterCsi();
    void enterOsc();
    void enterDcs();
    void collectParameter(std::uint8_t byte);
    void collectIntermediate(std::uint8_t byte);
    void appendString(const std::uint8_t* data, std::size_t length);

    State state_ = State::ground;
    Sequence sequence_;
    std::uint32_t currentValue_ = 0;
    bool currentHasDigits_ = false;

    // UTF-8 decoding between calls: the scalar so far, continuation bytes still due, and the range
    // the next continuation byte must fall in (rejects overlongs and surrogates).
    char32_t utf8Scalar_ = 0;
    int utf8Remaining_ = 0;
    std::uint8_t utf8Lower_ = 0x80;
    std::uint8_t utf8Upper_ = 0xBF;

    std::string string_;
    std::size_t stringLimit_ = maxOtherString;
    bool stringOverflow_ = false;
    bool stLeadSeen_ = false; // a string's last byte so far is C2, which may begin ST (C2 9C)
    bool dcsCollect_ = false;
    std::uint8_t dcsFinal_ = 0;
};

} // namespace ravlen::vt
