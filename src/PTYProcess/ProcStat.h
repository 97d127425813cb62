#pragma once
// Reading the kernel's per-process text files under /proc.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace ravlen::ProcStat {

// The fields of /proc/<pid>/stat that the probe uses.
struct Fields {
    pid_t pid = 0;
    std::string command; // the kernel's "comm": at most 15 bytes, any bytes but NUL
    char state = '?';
    pid_t parent = 0;
    pid_t processGroup = 0;
    pid_t session = 0;
    pid_t terminalForegroundGroup = 0; // "tpgid": the foreground group of its controlling terminal, or -1
    std::uint64_t userTicks = 0;
    std::uint64_t systemTicks = 0;
    std::uint64_t startTicks = 0; // clock ticks after boot
    std::uint64_t residentPages = 0;

    bool operator==(const Fields&) const = default;
};

// The name is parsed between the first "(" and the last ")", since it may hold both.
std::optional<Fields> parse(std::string_view text);

// The kernel cuts "comm" at this many bytes.
inline constexpr std::size_t commandLimit = 15;

// `command` completed from the executable's or argv[0]'s last path component when the kernel cut it
// (a full-length command that begins one of them); `command` itself otherwise.
std::string completedName(std::string_view command, std::string_view executablePath,
                          std::string_view firstArgument);

double cpuSeconds(const Fields& fields, long ticksPerSecond);

std::chrono::system_clock::time_point startDate(const Fields& fields, long ticksPerSecond,
                                                std::chrono::system_clock::time_point bootTime);

} // namespace ravlen::ProcStat
