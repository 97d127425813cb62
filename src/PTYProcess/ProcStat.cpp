/*
 * Turns the text of a /proc stat line into Fields and derives a display name, CPU time and start
 * date. Nothing here opens a file or asks the system: text, tick rate and boot time arrive as
 * arguments. parse fills every field or returns nothing, so a caller never sees a half-read
 * record.
 */
#include "PTYProcess/ProcStat.h"

#include <charconv>
#include <vector>

namespace ravlen::ProcStat {
namespace {

std::string_view lastPathComponent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The whole text must be the number: from_chars stops at the first foreign character, so the end
// comparison rejects "12x". A value out of range fails too, as does a minus sign for an unsigned
// Number.
template <class Number> bool readNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

// "42 (a) b) S 1 ..." yields pid 42, command "a) b" and "S" as the first entry of rest.
std::optional<Fields> parse(std::string_view text) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    Fields fields;
    std::string_view pidText = text.substr(0, open);
    while (!pidText.empty() && pidText.back() == ' ') {
        pidText.remove_suffix(1);
    }
    if (!readNumber(pidText, fields.pid)) {
        return std::nullopt;
    }
    fields.command = std::string(text.substr(open + 1, close - open - 1));

    // After the name: field 3 (state) onwards, separated by single spaces.
    std::vector<std::string_view> rest;
    std::string_view remaining = text.substr(close + 1);
    // Runs of separators are skipped, since an empty entry would shift every later index. Newline
    // counts as one so that it does not stick to the last field.
    while (!remaining.empty()) {
        const std::size_t start = remaining.find_first_not_of(" \n");
        if (start == std::string_view::npos) {
            break;
        }
        remaining.remove_prefix(start);
        const std::size_t end = remaining.find_first_of(" \n");
        rest.push_back(remaining.substr(0, end));
        remaining = end == std::string_view::npos ? std::string_view() : remaining.substr(end);
    }
    // rest[0] is field 3; field n is rest[n - 3]. Field 24 (rss) is the last one needed.
    if (rest.size() < 22 || rest[0].size() != 1) {
        return std::nullopt;
    }
    fields.state = rest[0][0];
    if (!readNumber(rest[4 - 3], fields.parent) || !readNumber(rest[5 - 3], fields.processGroup) ||
        !readNumber(rest[6 - 3], fields.session) ||
        !readNumber(rest[8 - 3], fields.terminalForegroundGroup) ||
        !readNumber(rest[14 - 3], fields.userTicks) || !readNumber(rest[15 - 3], fields.systemTicks) ||
        !readNumber(rest[22 - 3], fields.startTicks)) {
        return std::nullopt;
    }
    long long residentPages = 0;
    if (!readNumber(rest[24 - 3], residentPages)) {
        return std::nullopt;
    }
    // Read as signed, so a negative figure becomes 0 instead of a huge unsigned count.
    fields.residentPages = residentPages > 0 ? static_cast<std::uint64_t>(residentPages) : 0;
    return fields;
}

std::string completedName(std::string_view command, std::string_view executablePath,
                          std::string_view firstArgument) {
    // Only a name of exactly the limit can have been cut: "gnome-terminal-" with
    // "/usr/libexec/gnome-terminal-server" becomes "gnome-terminal-server".
    if (command.size() == commandLimit) {
        // The kernel appends this to the exe link once the file is unlinked; left on, it would end
        // up in the name.
        constexpr std::string_view deletedSuffix = " (deleted)";
        if (executablePath.ends_with(deletedSuffix)) {
            executablePath.remove_suffix(deletedSuffix.size());
        }
        for (const std::string_view candidate :
             {lastPathComponent(executablePath), lastPathComponent(firstArgument)}) {
            if (candidate.size() > command.size() && candidate.starts_with(command)) {
                return std::string(candidate);
            }
        }
    }
    return std::string(command);
}

// 150 user and 50 system ticks at 100 per second give 2.0.
double cpuSeconds(const Fields& fields, long ticksPerSecond) {
    if (ticksPerSecond <= 0) {
        return 0;
    }
    return static_cast<double>(fields.userTicks + fields.systemTicks) / static_cast<double>(ticksPerSecond);
}

std::chrono::system_clock::time_point startDate(const Fields& fields, long ticksPerSecond,
                                                std::chrono::system_clock::time_point bootTime) {
    if (ticksPerSecond <= 0) {
        return bootTime;
    }
    // Floating-point division keeps fractions: 250 ticks at 100 per second is 2.5 s.
    const auto sinceBoot = std::chrono::duration<double>(static_cast<double>(fields.startTicks) /
                                                         static_cast<double>(ticksPerSecond));
    return bootTime + std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceBoot);
}

} // namespace ravlen::ProcStat
