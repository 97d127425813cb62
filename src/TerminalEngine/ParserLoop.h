#pragma once
// The parser's loop over the input: a template over the sink it reports to, so its calls need no
// indirection. ParserCollect.cpp instantiates it for the emulator; tests for a recorder.

#include "TerminalEngine/Parser.h"

#include "TerminalEngine/SimdKernels.h"

#include <algorithm>
#include <cstring>

namespace ravlen::vt {

namespace parser_detail {

// The first byte of U+009C (ST) in UTF-8, C2 9C: a string stops at it to see whether ST follows.
constexpr std::uint8_t stLead = 0xC2;
constexpr std::uint8_t stTrail = 0x9C;

// Length of the run of bytes that an OSC string simply collects (everything but C0 controls and the
// lead byte of ST).
inline std::size_t stringRun(const std::uint8_t* p, const std::uint8_t* end) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint8_t* start = p;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t leads = word ^ (ones * stLead); // zero where a byte is the lead
        if ((((word - ones * 0x20) & ~word) | ((leads - ones) & ~leads)) & highs)
            break;
        p += 8;
    }
    while (p < end && *p >= 0x20 && *p != stLead)
        ++p;
    return std::size_t(p - start);
}

// Digits past the third of a parameter (whose value so far is `value`), with the clamp; null when
// they run to `window`.
inline const std::uint8_t* readLongValue(const std::uint8_t* p, const std::uint8_t* window,
                                         std::uint32_t& value) {
    for (unsigned digit; (digit = unsigned(*p) - '0') < 10; ++p) {
        if (p >= window)
            return nullptr;
        value = std::min<std::uint32_t>(value * 10 + digit, Sequence::maxValue);
    }
    return p;
}

} // namespace parser_detail

inline bool Parser::inDcsOrIgnoredString() const {
    switch (state_) {
    case State::dcsEntry:
    case State::dcsParam:
    case State::dcsIntermediate:
    case State::dcsPassthrough:
    case State::dcsIgnore:
    case State::ignoredString:
        return true;
    default:
        return false;
    }
}

template <ParserSink Sink> void Parser::parse(const std::uint8_t* p, std::size_t length, Sink& sink) {
    const std::uint8_t* end = p + length;
    while (p < end) {
        if (state_ == State::ground) {
            p = parseGround(p, end, sink);
            continue;
        }
        if (state_ == State::oscString) {
            p = parseOsc(p, end, sink);
            continue;
        }
        if (state_ == State::csiParam || state_ == State::csiEntry) {
            p = parseCsiParameters(p, end, sink);
            if (p == end || (state_ != State::csiParam && state_ != State::csiEntry))
                continue;
        }
        const std::uint8_t byte = *p++;
        // Anywhere in a sequence: CAN and SUB abort it, ESC starts a new one.
        if (byte == CAN || byte == SUB) {
            stLeadSeen_ = false;
            state_ = State::ground;
            continue;
        }
        if (byte == ESC) {
            stLeadSeen_ = false;
            finishDcs(sink);
            enterEscape();
            continue;
        }
        if (inDcsOrIgnoredString()) {
            // ST in its UTF-8 form (C2 9C) ends the string as ESC \ does; its lead byte waits for the
            // next one, which may come in a later call.
            if (stLeadSeen_) {
                stLeadSeen_ = false;
                if (byte == parser_detail::stTrail) {
                    finishDcs(sink);
                    state_ = State::ground;
                    continue;
                }
                dcsByte(parser_detail::stLead);
            }
            if (byte == parser_detail::stLead) {
                stLeadSeen_ = true;
                continue;
            }
        }
        switch (state_) {
        case State::escape:
            if (byte < 0x20) {
                handleControl(byte, sink);
            } else if (byte < 0x30) {
                collectIntermediate(byte);
                state_ = State::escapeIntermediate;
            } else if (byte == '[') {
                enterCsi();
            } else if (byte == ']') {
                enterOsc();
            } else if (byte == 'P') {
                enterDcs();
            } else if (byte == 'X' || byte == '^' || byte == '_') {
                state_ = State::ignoredString;
            } else if (byte < 0x7F) {
                state_ = State::ground;
                sink.dispatchEscape(sequence_, byte);
            } else if (byte >= 0x80) {
                state_ = State::ground;
                --p; // not part of a sequence: print it
            }
            break;
        case State::escapeIntermediate:
            if (byte < 0x20) {
                handleControl(byte, sink);
            } else if (byte < 0x30) {
                collectIntermediate(byte);
            } else if (byte < 0x7F) {
                state_ = State::ground;
                if (!sequence_.overflow)
                    sink.dispatchEscape(sequence_, byte);
            } else if (byte >= 0x80) {
                state_ = State::ground;
                --p;
            }
            break;
        case State::csiEntry:
        case State::csiParam:
            if (parameterByte(byte, State::csiParam, State::csiIgnore)) {
                break;
            }
            if (byte >= 0x40 && byte < 0x7F) {
                collectParameter(';');
                state_ = State::ground;
                if (!sequence_.overflow)
                    sink.dispatchCsi(sequence_, byte);
            } else if (byte >= 0x20 && byte < 0x30) {
                collectParameter(';');
                collectIntermediate(byte);
                state_ = State::csiIntermediate;
            } else if (byte < 0x20) {
                handleControl(byte, sink);
            } else if (byte >= 0x80) {
                state_ = State::ground;
                --p;
            }
            break;
        case State::csiIntermediate:
            if (byte >= 0x20 && byte < 0x30) {
                collectIntermediate(byte);
            } else if (byte >= 0x40 && byte < 0x7F) {
                state_ = State::ground;
                if (!sequence_.overflow)
                    sink.dispatchCsi(sequence_, byte);
            } else if (byte >= 0x30 && byte < 0x40) {
                state_ = State::csiIgnore;
            } else if (byte < 0x20) {
                handleControl(byte, sink);
            } else if (byte >= 0x80) {
                state_ = State::ground;
                --p;
            }
            break;
        case State::csiIgnore:
            if (byte >= 0x40 && byte < 0x7F) {
                state_ = State::ground;
            } else if (byte < 0x20) {
                handleControl(byte, sink);
            } else if (byte >= 0x80) {
                state_ = State::ground;
                --p;
            }
            break;
        case State::dcsEntry:
        case State::dcsParam:
            if (parameterByte(byte, State::dcsParam, State::dcsIgnore)) {
                break;
            }
            if (byte >= 0x20 && byte < 0x30) {
                collectParameter(';');
                collectIntermediate(byte);
                state_ = State::dcsIntermediate;
            } else if (byte >= 0x40 && byte < 0x7F) {
                collectParameter(';');
                startDcsData(byte);
            }
            break;
        case State::dcsIntermediate:
            if (byte >= 0x20 && byte < 0x30) {
                collectIntermediate(byte);
            } else if (byte >= 0x40 && byte < 0x7F) {
                startDcsData(byte);
            } else if (byte >= 0x30 && byte < 0x40) {
                state_ = State::dcsIgnore;
            }
            break;
        case State::dcsPassthrough:
            dcsByte(byte);
            break;
        case State::dcsIgnore:
        case State::ignoredString:
            break;
        case State::ground:
        case State::oscString:
            break;
        }
    }
}

// A control sequence whose parameters end within the window, read straight from the input: no
// end-of-input test per byte, the values in registers, and the clamp only for long digit runs. `p` is
// just past the introducer with wholeCsiWindow - 1 bytes readable. Returns null, having changed
// nothing but unread parameter slots, for anything else (intermediates, controls, a prefix that is
// not first, no final byte in sight): the state machine then takes the sequence from its start.
template <class Sink>
[[gnu::always_inline]] inline const std::uint8_t* Parser::parseWholeCsi(const std::uint8_t* p, Sink& sink) {
    char prefix = 0;
    if (unsigned(*p) - '<' < 4u)
        prefix = char(*p++);
    // Every parameter but the last ends at a separator before the window's end, so there are at
    // most 32 of them: never too many.
    const std::uint8_t* const window = p + 32;
    std::uint32_t count = 0;
    std::uint32_t bit = 1; // 1 << count
    std::uint32_t present = 0;
    std::uint32_t subParameters = 0;
    std::uint8_t byte;
    for (;;) {
        std::uint32_t value = 0;
        unsigned digit = unsigned(*p) - '0';
        if (digit < 10) {
            // Most parameters have one to three digits, read without a loop.
            present |= bit;
            value = digit;
            if ((digit = unsigned(p[1]) - '0') >= 10) {
                p += 1;
            } else {
                value = value * 10 + digit;
                if ((digit = unsigned(p[2]) - '0') >= 10) {
                    p += 2;
                } else {
                    value = value * 10 + digit;
                    p += 3;
                    if (unsigned(*p) - '0' < 10 && !(p = parser_detail::readLongValue(p, window, value))) {
                        return nullptr;
                    }
                }
            }
        }
        sequence_.values[count++] = std::uint16_t(value);
        bit <<= 1;
        byte = *p++;
        if (byte == ';') {
            if (p >= window)
                return nullptr;
            continue;
        }
        if (byte != ':')
            break;
        if (p >= window)
            return nullptr;
        subParameters |= bit; // the next parameter belongs to this one
    }
    if (byte < 0x40 || byte > 0x7E)
        return nullptr;
    sequence_.count = int(count);
    sequence_.presentMask = present;
    sequence_.subParameterMask = subParameters;
    sequence_.prefix = prefix;
    sequence_.intermediateCount = 0;
    sequence_.overflow = false;
    sink.dispatchCsi(sequence_, byte);
    return p;
}

template <class Sink>
const std::uint8_t* Parser::parseGround(const std::uint8_t* p, const std::uint8_t* end, Sink& sink) {
    if (utf8Remaining_ > 0) {
        // The rest of a character begun in an earlier call; it may be a C1 control that starts a
        // sequence. Only the end of the input leaves a character unfinished, so the loop below
        // never meets one.
        p = parseUtf8(p, end, sink);
        if (state_ != State::ground)
            return p;
    }
    while (p < end) {
        const std::uint8_t byte = *p;
        if (byte >= 0x20 && byte < 0x7F) {
            // The hot path: a run of printable ASCII goes to the screen in one call.
            const std::size_t run = kernels::active::printableRun(p, end);
            sink.printAscii(reinterpret_cast<const char*>(p), run);
            p += run;
            continue;
        }
        if (byte >= 0x80) {
            p = parseUtf8(p, end, sink);
            if (state_ != State::ground)
                return p;
            continue;
        }
        ++p;
        if (byte == ESC) {
            if (end - p >= wholeCsiWindow && *p == '[') {
                if (const std::uint8_t* next = parseWholeCsi(p + 1, sink)) {
                    p = next;
                    continue;
                }
            }
            if (p < end && *p == '[') {
                // Straight into the parameters: control sequences between text are the common case.
                enterCsi();
                p = parseCsiParameters(p + 1, end, sink);
                if (state_ != State::ground)
                    return p;
                continue;
            }
            enterEscape();
            return p;
        }
        if (byte != 0x7F)
            handleControl(byte, sink);
    }
    return p;
}

// Decodes UTF-8 into a small batch of scalars and prints them; stops at ASCII, at a C1 control
// (U+0080..U+009F) or at the end of the input, keeping a partial sequence for the next call.
template <class Sink>
const std::uint8_t* Parser::parseUtf8(const std::uint8_t* p, const std::uint8_t* end, Sink& sink) {
    constexpr std::size_t batchSize = 256;
    char32_t batch[batchSize + 16];
    std::size_t count = 0;
    auto flush = [&] {
        if (count > 0)
            sink.printCodepoints(batch, count);
        count = 0;
    };
    while (p < end) {
        if (count == 0 && utf8Remaining_ == 0) {
            // Text appended to a plain row goes there straight from the input.
            const std::uint8_t* const next = sink.appendUtf8ToPlainRow(p, end);
            if (next != p) {
                p = next;
                continue;
            }
        }
        const std::uint8_t byte = *p;
        if (utf8Remaining_ > 0) {
            if (byte < utf8Lower_ || byte > utf8Upper_) {
                // A broken sequence: one replacement character, and the byte is looked at afresh.
                utf8Remaining_ = 0;
                batch[count++] = 0xFFFD;
                if (count == batchSize)
                    flush();
                continue;
            }
            ++p;
            utf8Scalar_ = (utf8Scalar_ << 6) | (byte & 0x3F);
            utf8Lower_ = 0x80;
            utf8Upper_ = 0xBF;
            if (--utf8Remaining_ > 0)
                continue;
            const char32_t scalar = utf8Scalar_;
            if (scalar < 0xA0) {
                // A C1 control in its UTF-8 form.
                flush();
                handleC1(std::uint8_t(scalar), sink);
                return p;
            }
            batch[count++] = scalar;
            if (count == batchSize)
                flush();
            continue;
        }
        if (byte < 0x80) {
            // Printable ASCII between non-ASCII characters joins the batch; a longer run of it goes
            // to the ASCII fast path.
            if (byte < 0x20 || byte == 0x7F || count == 0)
                break;
            const std::size_t run = kernels::active::printableRun(p, std::min(end, p + 16));
            if (run == 16 || count + run > batchSize)
                break;
            if (end - p >= 16) {
                // Widen all sixteen bytes (the batch has room past its end); only `run` of them count.
                kernels::active::widen16(p, batch + count);
                count += run;
                p += run;
                continue;
            }
            for (std::size_t i = 0; i < run; ++i)
                batch[count++] = p[i];
            p += run;
            continue;
        }
        // Whole sequences inside this chunk decode without the between-calls state.
        // Overlong forms, surrogates and scalars past U+10FFFF are told by the decoded value.
        char32_t scalar = 0;
        if (byte < 0xE0) {
            if (byte >= 0xC2 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                scalar = char32_t(((byte & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
            }
        } else if (byte < 0xF0) {
            if (end - p >= 3 && ((p[1] | p[2] << 8) & 0xC0C0) == 0x8080) {
                const char32_t value = char32_t(((byte & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
                if (value >= 0x800 && (value & 0xF800) != 0xD800) {
                    scalar = value;
                    p += 3;
                }
            }
        } else if (end - p >= 4 && ((p[1] | p[2] << 8 | p[3] << 16) & 0xC0C0C0) == 0x808080) {
            const char32_t value = char32_t(((byte & 0x07) << 18) | ((p[1] & 0x3F) << 12) |
                                            ((p[2] & 0x3F) << 6) | (p[3] & 0x3F));
            if (byte <= 0xF4 && value >= 0x10000 && value <= 0x10FFFF) {
                scalar = value;
                p += 4;
            }
        }
        if (scalar != 0) {
            if (scalar < 0xA0) {
                flush();
                handleC1(std::uint8_t(scalar), sink);
                return p;
            }
            batch[count++] = scalar;
            if (count == batchSize)
                flush();
            continue;
        }
        ++p;
        if (byte >= 0xC2 && byte <= 0xDF) {
            utf8Scalar_ = byte & 0x1F;
            utf8Remaining_ = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            utf8Scalar_ = byte & 0x0F;
            utf8Remaining_ = 2;
            if (byte == 0xE0)
                utf8Lower_ = 0xA0;
            if (byte == 0xED)
                utf8Upper_ = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            utf8Scalar_ = byte & 0x07;
            utf8Remaining_ = 3;
            if (byte == 0xF0)
                utf8Lower_ = 0x90;
            if (byte == 0xF4)
                utf8Upper_ = 0x8F;
        } else {
            batch[count++] = 0xFFFD;
            if (count == batchSize)
                flush();
        }
    }
    flush();
    return p;
}

// The common shape of a control sequence, digits and separators up to the final byte, in one tight
// loop; anything unusual (intermediates, controls, a prefix) goes back to the state machine.
template <class Sink>
const std::uint8_t* Parser::parseCsiParameters(const std::uint8_t* p, const std::uint8_t* end, Sink& sink) {
    // The value being read stays in registers; the members are written back at the exits.
    std::uint32_t value = currentValue_;
    bool digits = currentHasDigits_;
    const std::uint8_t* const start = p;
    while (p < end) {
        const std::uint8_t byte = *p;
        const unsigned digit = unsigned(byte) - '0';
        if (digit < 10) {
            // Parameters are mostly one to three digits: a second one is taken in the same step.
            const unsigned second = end - p >= 2 ? unsigned(p[1]) - '0' : 10;
            if (second < 10) {
                value = value * 100 + digit * 10 + second;
                p += 2;
            } else {
                value = value * 10 + digit;
                ++p;
            }
            if (value > Sequence::maxValue)
                value = Sequence::maxValue;
            digits = true;
            continue;
        }
        if (byte == ';' && sequence_.count < Sequence::maxParameters) {
            // The common separator, stored in place.
            const auto index = std::size_t(sequence_.count++);
            sequence_.values[index] = std::uint16_t(value);
            sequence_.presentMask |= std::uint32_t(digits) << index;
            value = 0;
            digits = false;
            ++p;
            continue;
        }
        currentValue_ = value;
        currentHasDigits_ = digits;
        if (byte == ';' || byte == ':') {
            collectParameter(byte);
            value = 0;
            digits = false;
            ++p;
            continue;
        }
        if (byte >= 0x40 && byte < 0x7F) {
            if (sequence_.count < Sequence::maxParameters) {
                // The last parameter, stored in place like the others.
                const auto index = std::size_t(sequence_.count++);
                sequence_.values[index] = std::uint16_t(value);
                sequence_.presentMask |= std::uint32_t(digits) << index;
                currentValue_ = 0;
                currentHasDigits_ = false;
            } else {
                collectParameter(';');
            }
            state_ = State::ground;
            if (!sequence_.overflow)
                sink.dispatchCsi(sequence_, byte);
            return p + 1;
        }
        if (p != start)
            state_ = State::csiParam;
        return p; // the state machine takes it from here
    }
    currentValue_ = value;
    currentHasDigits_ = digits;
    if (p != start)
        state_ = State::csiParam;
    return p;
}

template <class Sink> void Parser::handleControl(std::uint8_t byte, Sink& sink) {
    switch (byte) {
    case CAN:
    case SUB:
        stLeadSeen_ = false;
        state_ = State::ground;
        break;
    case ESC:
        enterEscape();
        break;
    default:
        sink.executeControl(byte);
        break;
    }
}

template <class Sink> void Parser::handleC1(std::uint8_t code, Sink& sink) {
    switch (code) {
    case 0x90:
        enterDcs();
        break;
    case 0x9B:
        enterCsi();
        break;
    case 0x9D:
        enterOsc();
        break;
    case 0x98:
    case 0x9E:
    case 0x9F:
        state_ = State::ignoredString;
        break;
    case 0x9C:
        state_ = State::ground;
        break; // a lone ST
    default:
        sink.executeC1(code);
        break;
    }
}

template <class Sink>
const std::uint8_t* Parser::parseOsc(const std::uint8_t* p, const std::uint8_t* end, Sink& sink) {
    if (stLeadSeen_) {
        // The string's last call ended on the lead byte of ST.
        stLeadSeen_ = false;
        if (*p == parser_detail::stTrail) {
            finishOsc(sink, false);
            return p + 1;
        }
        appendString(&parser_detail::stLead, 1);
    }
    while (p < end) {
        const std::size_t run = parser_detail::stringRun(p, end);
        if (run > 0) {
            appendString(p, run);
            p += run;
            continue;
        }
        const std::uint8_t byte = *p++;
        if (byte == parser_detail::stLead) {
            // ST in its UTF-8 form ends the string like ESC \; other characters from U+0080 to
            // U+00BF belong to it.
            if (p == end) {
                stLeadSeen_ = true;
                return p;
            }
            if (*p == parser_detail::stTrail) {
                finishOsc(sink, false);
                return p + 1;
            }
            appendString(&byte, 1);
            continue;
        }
        if (byte == BEL) {
            finishOsc(sink, true);
            return p;
        }
        if (byte == ESC) {
            // ESC ends the string (normally as ESC \, whose backslash the escape state then eats).
            finishOsc(sink, false);
            enterEscape();
            return p;
        }
        if (byte == CAN || byte == SUB) {
            state_ = State::ground;
            string_.clear();
            return p;
        }
        // Other C0 controls inside a string are ignored.
    }
    return p;
}

// A DCS whose data was collected is answered when its string ends.
template <class Sink> void Parser::finishDcs(Sink& sink) {
    if (state_ == State::dcsPassthrough && dcsCollect_ && !stringOverflow_) {
        sink.dispatchDcs(sequence_, dcsFinal_, string_);
    }
}

template <class Sink> void Parser::finishOsc(Sink& sink, bool bellTerminated) {
    state_ = State::ground;
    if (!stringOverflow_)
        sink.dispatchOsc(string_, bellTerminated);
    string_.clear();
    if (string_.capacity() > maxOtherString)
        string_.shrink_to_fit();
}

} // namespace ravlen::vt
