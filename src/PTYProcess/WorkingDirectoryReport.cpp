/*
 * Turns a working-directory report into a local path or a remote host name. Both public functions
 * split the text with parseFileUrl, which checks every percent escape first; path() then decodes
 * the path part, while remoteHost() compares the host with this machine's names. Nothing is stored
 * between calls, and a rejected report gives an empty optional.
 */
#include "PTYProcess/WorkingDirectoryReport.h"

#include "Support/Utf8.h"

#include <algorithm>

namespace ravlen::WorkingDirectoryReport {
namespace {

struct FileUrl {
    std::string_view host; // as written, percent escapes kept
    std::string_view path; // still percent-encoded
};

int hexValue(char character) {
    if (character >= '0' && character <= '9') {
        return character - '0';
    }
    if (character >= 'a' && character <= 'f') {
        return character - 'a' + 10;
    }
    if (character >= 'A' && character <= 'F') {
        return character - 'A' + 10;
    }
    return -1;
}

bool wellFormedEscapes(std::string_view text) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        // An escape needs two hex digits after the "%", so text ending in "%4" is refused.
        if (text[index] == '%' &&
            (index + 2 >= text.size() || hexValue(text[index + 1]) < 0 || hexValue(text[index + 2]) < 0)) {
            return false;
        }
    }
    return true;
}

// scheme ":" ["//" authority] path ["?" query] ["#" fragment]; nothing for text that is not a
// URL (control characters, a bad escape) or whose scheme is not exactly "file".
std::optional<FileUrl> parseFileUrl(std::string_view report) {
    // The cast to unsigned keeps bytes from 0x80 up, such as unescaped UTF-8, from comparing as
    // negative and being taken for control characters. A plain space is refused too.
    const bool hasControl = std::any_of(report.begin(), report.end(), [](char character) {
        const auto byte = static_cast<unsigned char>(character);
        return byte <= 0x20 || byte == 0x7F;
    });
    if (hasControl || !report.starts_with("file:") || !wellFormedEscapes(report)) {
        return std::nullopt;
    }
    std::string_view rest = report.substr(5);
    rest = rest.substr(0, rest.find_first_of("?#"));
    FileUrl url;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        // Without a slash after the host there is no path, and path() then returns nothing.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
            authority.remove_prefix(at + 1);
        }
        // "user@box:22" is reduced to "box", but a bracketed IPv6 address has colons of its own
        // and must not be cut at the first.
        if (!authority.starts_with('[')) {
            authority = authority.substr(0, authority.find(':'));
        }
        url.host = authority;
    }
    url.path = rest;
    return url;
}

// Reads two characters past each "%" unchecked, so the text must have passed wellFormedEscapes.
// "%41" gives 4 * 16 + 1 = 65, "A". UTF-8 is checked on the whole result because one character may
// span several escapes, as in "%C3%A9".
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%') {
            decoded += static_cast<char>(hexValue(text[index + 1]) * 16 + hexValue(text[index + 2]));
            index += 2;
        } else {
            decoded += text[index];
        }
    }
    if (!utf8::isValid(decoded)) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace

std::optional<std::string> path(std::string_view report) {
    // A bare path is not decoded: "/a%20b" keeps its "%20".
    if (report.starts_with('/')) {
        return std::string(report);
    }
    const auto url = parseFileUrl(report);
    if (!url) {
        return std::nullopt;
    }
    auto decoded = percentDecoded(url->path);
    if (!decoded || decoded->empty()) {
        return std::nullopt;
    }
    return decoded;
}

std::optional<std::string> remoteHost(std::string_view report, const std::set<std::string>& localHostNames) {
    const auto url = parseFileUrl(report);
    if (!url || url->host.empty() || url->host == "localhost") {
        return std::nullopt;
    }
    // Only the lookup uses lower case; the host is returned as written.
    if (localHostNames.contains(utf8::lowercased(url->host))) {
        return std::nullopt;
    }
    return std::string(url->host);
}

} // namespace ravlen::WorkingDirectoryReport
