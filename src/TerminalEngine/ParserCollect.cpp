// The parser's bookkeeping: entering sequences and strings, collecting parameters, intermediates and
// string bytes. And the parser's loop built for the emulator.

#include "TerminalEngine/Emulator.h"
#include "TerminalEngine/Parser.h"
#include "TerminalEngine/ParserLoop.h"

#include <algorithm>

namespace ravlen::vt {

// Parameter bytes and a leading private prefix, alike in CSI and DCS; false for any other byte.
bool Parser::parameterByte(std::uint8_t byte, State parameters, State ignore) {
    if (byte >= '0' && byte <= ';') {
        collectParameter(byte);
        state_ = parameters;
        return true;
    }
    if (byte >= '<' && byte <= '?') {
        const bool atEntry = state_ == State::csiEntry || state_ == State::dcsEntry;
        if (atEntry && sequence_.prefix == 0) {
            sequence_.prefix = char(byte);
            state_ = parameters;
        } else {
            state_ = ignore;
        }
        return true;
    }
    return false;
}

void Parser::startDcsData(std::uint8_t final) {
    dcsFinal_ = final;
    // Only DECRQSS is answered; everything else (sixel, tmux passthrough...) is skipped unread.
    dcsCollect_ = sequence_.intermediate() == '$' && sequence_.intermediateCount == 1 && final == 'q' &&
                  sequence_.prefix == 0;
    string_.clear();
    stringOverflow_ = false;
    state_ = State::dcsPassthrough;
}

void Parser::dcsByte(std::uint8_t byte) {
    if (state_ != State::dcsPassthrough || !dcsCollect_ || stringOverflow_)
        return;
    if (string_.size() < maxDcsString) {
        string_ += char(byte);
    } else {
        stringOverflow_ = true;
    }
}

void Parser::enterEscape() {
    state_ = State::escape;
    sequence_.reset();
}

void Parser::enterCsi() {
    state_ = State::csiEntry;
    sequence_.reset();
    currentValue_ = 0;
    currentHasDigits_ = false;
}

void Parser::enterOsc() {
    state_ = State::oscString;
    string_.clear();
    stringLimit_ = maxOtherString;
    stringOverflow_ = false;
}

void Parser::enterDcs() {
    state_ = State::dcsEntry;
    sequence_.reset();
    currentValue_ = 0;
    currentHasDigits_ = false;
    dcsCollect_ = false;
}

void Parser::collectParameter(std::uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        currentValue_ = std::min<std::uint32_t>(currentValue_ * 10 + (byte - '0'), Sequence::maxValue);
        currentHasDigits_ = true;
        return;
    }
    // ';' or ':' ends a parameter; a final byte ends the last one (collected as ';').
    if (sequence_.count >= Sequence::maxParameters) {
        sequence_.overflow = true;
    } else {
        const auto index = std::size_t(sequence_.count);
        sequence_.values[index] = std::uint16_t(currentValue_);
        if (currentHasDigits_)
            sequence_.presentMask |= 1u << index;
        ++sequence_.count;
    }
    if (byte == ':' && sequence_.count < Sequence::maxParameters) {
        sequence_.subParameterMask |= 1u << sequence_.count;
    }
    currentValue_ = 0;
    currentHasDigits_ = false;
}

void Parser::collectIntermediate(std::uint8_t byte) {
    if (sequence_.intermediateCount >= 2) {
        sequence_.overflow = true;
        return;
    }
    sequence_.intermediates[sequence_.intermediateCount++] = char(byte);
}

void Parser::appendString(const std::uint8_t* data, std::size_t length) {
    if (stringOverflow_)
        return;
    if (string_.size() + length > stringLimit_) {
        // Clipboard writes may be large; every other string stays small.
        if (stringLimit_ == maxOtherString && string_.size() >= 3 && string_.compare(0, 3, "52;") == 0) {
            stringLimit_ = maxClipboardString;
        } else if (stringLimit_ == maxOtherString && string_.size() < 3 && length >= 3 - string_.size()) {
            std::string head = string_;
            head.append(reinterpret_cast<const char*>(data), 3 - string_.size());
            if (head == "52;")
                stringLimit_ = maxClipboardString;
        }
        if (string_.size() + length > stringLimit_) {
            stringOverflow_ = true;
            string_.clear();
            return;
        }
    }
    string_.append(reinterpret_cast<const char*>(data), length);
}

// The emulator's parser is built here, apart from the emulator's own code, as it always was: the
// compiler then keeps the loop and the printing paths apart instead of half-inlining one into the
// other.
template void Parser::parse<Emulator>(const std::uint8_t* data, std::size_t length, Emulator& sink);

} // namespace ravlen::vt
