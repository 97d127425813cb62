#include "GitKit/GitConfigOrigins.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <variant>
#include <vector>

namespace ravlen::gitconfig {
namespace {

namespace fs = std::filesystem;

constexpr int symbolicLinkLimit = 40; // as the kernel's own resolution

// Resolves `path` one component at a time as the kernel would, but stops at the first step into
// a folder whose contents depend on the process looking: the path itself, or why it cannot be
// followed.
std::variant<fs::path, std::string> followed(const fs::path& path) {
    std::vector<std::string> pending;
    const auto push = [&pending](const fs::path& more) {
        std::vector<std::string> parts;
        for (const auto& part : more)
            parts.push_back(part.string());
        pending.insert(pending.end(), parts.rbegin(), parts.rend());
    };
    push(path);
    fs::path resolved = "/";
    int links = 0;
    while (!pending.empty()) {
        const std::string name = std::move(pending.back());
        pending.pop_back();
        if (name.empty() || name == "." || name == "/")
            continue;
        if (name == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        if (resolved == "/" && (name == "proc" || name == "dev"))
            return std::string("is read through a path that differs for each process");
        fs::path next = resolved / name;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0)
            return std::string("could not be read");
        if (!S_ISLNK(info.st_mode)) {
            resolved = std::move(next);
            continue;
        }
        if (++links > symbolicLinkLimit)
            return std::string("could not be read");
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            return std::string("could not be read");
        const fs::path targetPath(std::string(target.data(), static_cast<std::size_t>(length)));
        if (targetPath.is_absolute())
            resolved = "/";
        push(targetPath);
    }
    return resolved;
}

// Why the file at the absolute `path` cannot be relied on, or nothing.
std::optional<std::string> uncheckableFile(const fs::path& path) {
    const auto target = followed(path);
    if (const auto* why = std::get_if<std::string>(&target))
        return path.string() + " " + *why;
    struct stat info {};
    if (::stat(std::get<fs::path>(target).c_str(), &info) != 0)
        return path.string() + " could not be read";
    if (!S_ISREG(info.st_mode))
        return path.string() + " is not a regular file";
    if (static_cast<std::uintmax_t>(info.st_size) > largestConfigFile)
        return path.string() + " is too large to check";
    return std::nullopt;
}

} // namespace

std::optional<std::string> uncheckableOrigin(std::string_view origin, const fs::path& directory) {
    const fs::path file(origin);
    if (file.is_absolute())
        return uncheckableFile(file);
    // git names a file relative to the folder it moved to, the top of the work tree or the git
    // folder, which lies at or above the folder it started in; every such folder holding the
    // name is checked.
    std::error_code error;
    bool found = false;
    fs::path base = fs::absolute(directory, error).lexically_normal();
    if (!base.has_filename())
        base = base.parent_path(); // "/a/b/" becomes "/a/b"
    for (;; base = base.parent_path()) {
        const fs::path candidate = base / file;
        std::error_code typeError;
        if (fs::symlink_status(candidate, typeError).type() != fs::file_type::not_found) {
            found = true;
            if (auto why = uncheckableFile(candidate))
                return why;
        }
        if (base == base.parent_path())
            break;
    }
    if (!found)
        return std::string(origin) + " could not be located";
    return std::nullopt;
}

} // namespace ravlen::gitconfig
