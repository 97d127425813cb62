#pragma once
// The names in a folder that were opened while it was watched, for tests that check a reader never
// opens what it must only look at: inotify reports every open, a FIFO's included, whether or not
// anything is read from it.

#include <filesystem>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace ravlen::test {

class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watch_ = ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    bool ready() const { return fd_ >= 0 && watch_ >= 0; }
    std::set<std::string> opened() const {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[16384];
        for (int reads = 0; reads < 1000; ++reads) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    names.insert(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_;
    int watch_ = -1;
};

} // namespace ravlen::test
