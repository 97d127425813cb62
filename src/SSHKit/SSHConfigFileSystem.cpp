#include "SSHKit/SSHConfigFileSystem.h"

#include "SSHKit/SSHWildcard.h"
#include "Support/UniqueFd.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <glob.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen {
namespace {

// A configuration file is a few kilobytes; anything far larger is not one.
constexpr off_t largestConfigFile = 16 << 20;

std::optional<std::string> readRegularFile(const std::string& path) {
    // O_NONBLOCK keeps the open itself from waiting on a FIFO without a writer; fstat then refuses it.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largestConfigFile) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > static_cast<std::size_t>(largestConfigFile))
            return std::nullopt;
    }
    if (!utf8::isValid(text))
        return std::nullopt;
    return text;
}

std::vector<std::string> globPaths(const std::string& pattern) {
    glob_t found{};
    std::unique_ptr<glob_t, decltype(&::globfree)> release(&found, &::globfree);
    if (::glob(pattern.c_str(), 0, nullptr, &found) != 0)
        return {};
    std::vector<std::string> paths(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    // glob(3) sorts with the locale's collation; ssh reads includes in byte order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

} // namespace

SSHConfigFileSystem SSHConfigFileSystem::live() {
    return {readRegularFile, globPaths};
}

SSHConfigFileSystem SSHConfigFileSystem::inMemory(std::map<std::string, std::string> files) {
    auto shared = std::make_shared<const std::map<std::string, std::string>>(std::move(files));
    auto read = [shared](const std::string& path) -> std::optional<std::string> {
        const auto found = shared->find(path);
        if (found == shared->end())
            return std::nullopt;
        return found->second;
    };
    auto glob = [shared](const std::string& pattern) {
        const auto wanted = components(pattern);
        std::vector<std::string> matches;
        for (const auto& [path, text] : *shared) {
            const auto given = components(path);
            if (given.size() != wanted.size())
                continue;
            bool all = true;
            for (std::size_t index = 0; index < given.size() && all; ++index) {
                all = SSHWildcard::matches(wanted[index], given[index]);
            }
            if (all)
                matches.push_back(path);
        }
        return matches; // the map's order is ascending byte order already
    };
    return {read, glob};
}

} // namespace ravlen
