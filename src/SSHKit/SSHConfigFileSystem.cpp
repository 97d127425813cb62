#include "SSHKit/SSHConfigFileSystem.h"

#include "SSHKit/SSHWildcard.h"
#include "Support/Files.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <glob.h>
#include <memory>

namespace ravlen {
namespace {

Result<std::string, SSHConfigFileSystem::Unread> readRegularFile(const std::string& path,
                                                                 std::size_t maximumBytes) {
    using Unread = SSHConfigFileSystem::Unread;
    auto text = files::readAll(path, maximumBytes);
    if (!text)
        return fail(text.error().code == EFBIG ? Unread::tooLarge : Unread::unreadable);
    if (!utf8::isValid(*text))
        return fail(Unread::unreadable);
    return std::move(*text);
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
    auto read = [shared](const std::string& path, std::size_t maximumBytes) -> Result<std::string, Unread> {
        const auto found = shared->find(path);
        if (found == shared->end())
            return fail(Unread::unreadable);
        if (found->second.size() > maximumBytes)
            return fail(Unread::tooLarge);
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
