/*
 * Runs a program on a pseudo-terminal and moves bytes both ways. One reader thread polls the
 * master side and a wake pipe; what it reads goes to a parse thread when a terminal was given and
 * is dropped otherwise. Input and size changes are written to the master from the caller's thread.
 * The end of the output and the exit of the process are tracked apart: the reader sets the first,
 * while the second is found by asking for it. Destruction kills, reaps, wakes and joins the
 * reader, and closes the descriptors last.
 */
#include "PtyChild.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ravlen::testing {

std::unique_ptr<PtyChild> PtyChild::start(const std::vector<std::string>& argv,
                                          const std::vector<std::string>& env, int columns, int rows,
                                          std::shared_ptr<vt::Terminal> terminal) {
    std::unique_ptr<PtyChild> child(new PtyChild);
    if (terminal)
        child->parser_ = std::make_unique<vt::ParseThread>(std::move(terminal));
    int wake[2];
    // Close-on-exec keeps the started program from inheriting the wake pipe. A null return here or
    // below destroys the half-made child, whose destructor skips descriptors and a pid still at
    // -1.
    if (pipe2(wake, O_CLOEXEC) != 0)
        return nullptr;
    child->wakeRead_ = wake[0];
    child->wakeWrite_ = wake[1];

    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // Everything the child needs is prepared before fork: only async-signal-safe calls run after it.
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    // The pointers are taken once the list is complete, since a growing vector moves its strings
    // and would leave them dangling.
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    const pid_t pid = forkpty(&child->master_, nullptr, nullptr, &size);
    if (pid < 0)
        return nullptr;
    if (pid == 0) {
        // An ignored signal stays ignored across exec, so SIGPIPE goes back to its default for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        execve(arguments[0], arguments.data(), envp.data());
        // Reached when execve fails. 127 is the shell's status for a command not found, and _exit
        // skips the exit handlers copied from the parent.
        _exit(127);
    }
    child->pid_ = pid;
    fcntl(child->master_, F_SETFD, FD_CLOEXEC);
    // Started last, when the descriptors and the parser it uses are set. The raw pointer holds
    // because the destructor joins the thread.
    child->reader_ = std::thread([raw = child.get()] { raw->readLoop(); });
    return child;
}

PtyChild::~PtyChild() {
    // exited() reaps a child that has already finished, so a pid the system may have given away is
    // not signalled.
    if (!exited() && pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (wakeWrite_ >= 0) {
        const char byte = 'q';
        [[maybe_unused]] auto written = ::write(wakeWrite_, &byte, 1);
    }
    if (reader_.joinable())
        reader_.join();
    for (int fd : {master_, wakeRead_, wakeWrite_}) {
        if (fd >= 0)
            close(fd);
    }
}

void PtyChild::readLoop() {
    char buffer[65536];
    while (true) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the output, so a program that keeps writing cannot delay the stop.
        if (fds[1].revents)
            return;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t count = read(master_, buffer, sizeof buffer);
            // With a parser the end flag is queued behind the pushed output, so it turns true
            // after that output is parsed.
            if (count <= 0) {
                if (count < 0 && errno == EINTR)
                    continue;
                // EIO: the child side closed.
                if (parser_)
                    parser_->then([this] { outputEnded_ = true; });
                else
                    outputEnded_ = true;
                return;
            }
            if (parser_)
                parser_->push(std::string_view(buffer, static_cast<std::size_t>(count)));
            bytesRead_ += static_cast<std::uint64_t>(count);
        }
    }
}

void PtyChild::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(master_, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        // A write may take part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

void PtyChild::resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The kernel tells the foreground programs of a changed size with SIGWINCH.
    ioctl(master_, TIOCSWINSZ, &size);
}

bool PtyChild::exited() {
    if (reaped_)
        return true;
    int status = 0;
    // Zero means still running. The result is kept because a reaped pid cannot be waited for
    // twice.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        status_ = status;
    }
    return reaped_;
}

} // namespace ravlen::testing
