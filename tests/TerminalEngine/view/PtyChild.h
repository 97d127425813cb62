#pragma once
// A program on a real pseudo-terminal for the view's tests: a reader thread hands its output to a parse
// thread that feeds the engine (as the session does), and the view's input is written back to it.

#include "TerminalEngine/ParseThread.h"
#include "TerminalEngine/Terminal.h"

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ravlen::testing {

class PtyChild {
public:
    // Starts `argv` with the given environment additions on a pseudo-terminal of the given size; null when
    // the pseudo-terminal or the process cannot be made. Without a terminal the output is read and dropped.
    static std::unique_ptr<PtyChild> start(const std::vector<std::string>& argv,
                                           const std::vector<std::string>& env, int columns, int rows,
                                           std::shared_ptr<vt::Terminal> terminal);
    ~PtyChild();

    void write(std::string_view bytes);
    void resize(int columns, int rows);
    // True once the child has exited and been reaped (checks without waiting).
    bool exited();
    int exitStatus() const { return status_; }
    // True once the reader has seen the end of the output (the child side closed) and all of it is parsed.
    bool outputEnded() const { return outputEnded_; }
    // Output bytes fed to the engine so far.
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    PtyChild() = default;
    void readLoop();

    int master_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    std::unique_ptr<vt::ParseThread> parser_;
    std::atomic<bool> outputEnded_{false};
    std::atomic<std::uint64_t> bytesRead_{0};
    std::thread reader_;
};

} // namespace ravlen::testing
