#pragma once
// Mirrors the line the user is typing into a broadcasting tab, byte by byte, so that each command line
// can be rated when Return completes it, before the other panes receive it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::BroadcastGuard {

class LineTracker {
public:
    // The lines a chunk completed, in order (an empty line counts); none means the chunk only passes
    // through. Every one of them must be rated: a pasted chunk can complete several commands at once.
    struct Event {
        std::vector<std::string> lines;

        bool isPassthrough() const { return lines.empty(); }
        bool operator==(const Event&) const = default;
    };

    Event consume(std::string_view bytes);
    void reset();
    // The line typed so far, invalid UTF-8 replaced.
    std::string pending() const;

private:
    // Escape sequences are keys (cursor movement, function keys) and bracketed-paste markers, never text
    // of the line; following them across chunks keeps "[200~" or "[D" out of the rated command.
    enum class Escape : std::uint8_t { none, escape, csi, ss3 };

    void handlePlain(unsigned char byte, Event& event);

    std::string buffer_;
    Escape escape_ = Escape::none;
    int sequenceLength_ = 0;
};

} // namespace ravlen::BroadcastGuard
