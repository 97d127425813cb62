#include "TerminalCore/BroadcastLineTracker.h"

#include "Support/Utf8.h"

namespace ravlen::BroadcastGuard {
namespace {

constexpr unsigned char escapeByte = 0x1B;
// Real key sequences are short; a longer run after ESC [ is not a key, and ending the sequence there
// keeps text from being swallowed by a stray ESC.
constexpr int maxSequenceLength = 32;

} // namespace

void LineTracker::handlePlain(unsigned char byte, Event& event) {
    switch (byte) {
    case 0x03: // control-C
    case 0x15: // control-U
        buffer_.clear();
        return;
    case 0x08: // backspace
    case 0x7F: // delete
        if (!buffer_.empty())
            buffer_.pop_back();
        return;
    case 0x17: // control-W: the word before the cursor, the space before it stays
        while (!buffer_.empty() && buffer_.back() == ' ')
            buffer_.pop_back();
        while (!buffer_.empty() && buffer_.back() != ' ')
            buffer_.pop_back();
        return;
    case '\n':
    case '\r':
        event.lines.push_back(utf8::sanitized(buffer_));
        buffer_.clear();
        return;
    case escapeByte:
        escape_ = Escape::escape;
        sequenceLength_ = 0;
        return;
    default:
        if (byte >= 0x20)
            buffer_ += static_cast<char>(byte);
        return;
    }
}

LineTracker::Event LineTracker::consume(std::string_view bytes) {
    Event event;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (escape_) {
        case Escape::none:
            handlePlain(byte, event);
            break;
        case Escape::escape:
            if (byte == '[') {
                escape_ = Escape::csi;
            } else if (byte == 'O') {
                escape_ = Escape::ss3;
            } else if (byte >= 0x20 && byte < 0x7F) {
                escape_ = Escape::none; // ESC and a key: a Meta (Alt) chord, an editing command
            } else if (byte != escapeByte) {
                escape_ = Escape::none;
                handlePlain(byte, event);
            }
            break;
        case Escape::csi:
            if (byte >= 0x40 && byte <= 0x7E) {
                escape_ = Escape::none; // final byte
            } else if (byte >= 0x20 && byte <= 0x3F && ++sequenceLength_ <= maxSequenceLength) {
                // parameter or intermediate byte
            } else {
                // A control, a non-ASCII byte or an overlong run ends the sequence; the byte counts as
                // itself, so a line break is never hidden inside a sequence.
                escape_ = Escape::none;
                handlePlain(byte, event);
            }
            break;
        case Escape::ss3:
            escape_ = Escape::none;
            if (byte < 0x20 || byte >= 0x7F)
                handlePlain(byte, event);
            break;
        }
    }
    return event;
}

void LineTracker::reset() {
    buffer_.clear();
    escape_ = Escape::none;
    sequenceLength_ = 0;
}

std::string LineTracker::pending() const {
    return utf8::sanitized(buffer_);
}

} // namespace ravlen::BroadcastGuard
