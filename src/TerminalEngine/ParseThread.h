#pragma once
// A thread of its own that parses one terminal's program output.
//
// Reading a pseudo-terminal and parsing what it gave must not take turns: while the reader parses, the
// kernel's small pseudo-terminal buffer fills and the program writing to it stops, so the two costs add up.
// With the parser on its own thread the reader goes back to reading at once and the program runs at the
// pseudo-terminal's own rate for as long as parsing keeps up.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

namespace ravlen::vt {

class Terminal;

class ParseThread {
public:
    // Output queued beyond this makes push() wait: a program that writes faster than the engine parses is
    // slowed to the parser's rate, as it would be by a terminal that parses as it reads, and memory stays
    // bounded.
    static constexpr std::size_t defaultCapacity = 256 * 1024;

    explicit ParseThread(std::shared_ptr<Terminal> terminal, std::size_t capacity = defaultCapacity);
    // Stops the thread and waits for the batch it is parsing (no step runs after this returns); output still
    // queued is dropped and a waiting push() returns.
    ~ParseThread();
    ParseThread(const ParseThread&) = delete;
    ParseThread& operator=(const ParseThread&) = delete;

    // Queues output for the engine, in order.
    void push(std::string_view bytes);
    // Runs `step` on the parse thread once everything pushed before it has been parsed.
    void then(std::function<void()> step);
    // Waits until everything pushed so far has been parsed and every queued step has run, so what the caller
    // feeds next lands after it. Never call it from a step.
    void waitUntilParsed();

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace ravlen::vt
