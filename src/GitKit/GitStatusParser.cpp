// Reads git's porcelain v2 status with NUL-terminated records. Paths keep git's bytes, so that a name
// that is not UTF-8 can be handed back to git; what is only shown (branch, upstream) is made UTF-8.

#include "GitKit/GitModels.h"
#include "GitKit/GitText.h"
#include "Support/Utf8.h"

#include <charconv>

namespace ravlen {
namespace {

// "+3" or "-1": the count after the sign character git always writes.
std::optional<std::int64_t> count(std::string_view part) {
    std::string_view digits = part.substr(std::min<std::size_t>(1, part.size()));
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
}

void applyHeader(std::string_view header, GitStatus& status) {
    std::size_t start = header.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return;
    const std::size_t end = header.find(' ', start);
    if (end == std::string_view::npos)
        return; // no value
    const std::string_view key = header.substr(start, end - start);
    const std::string_view value = header.substr(end + 1);
    if (value.empty())
        return;
    if (key == "branch.oid") {
        status.headOID =
            value == "(initial)" ? std::nullopt : std::optional<std::string>(utf8::sanitized(value));
    } else if (key == "branch.head") {
        status.head = value == "(detached)" ? GitHead::detached() : GitHead::branch(utf8::sanitized(value));
    } else if (key == "branch.upstream") {
        status.upstream = utf8::sanitized(value);
    } else if (key == "branch.ab") {
        std::vector<std::string_view> parts;
        for (auto part : gittext::split(value, ' ', std::string_view::npos)) {
            if (!part.empty())
                parts.push_back(part);
        }
        if (parts.size() == 2) {
            status.ahead = count(parts[0]);
            status.behind = count(parts[1]);
        }
    }
}

std::optional<GitChangeKind> changeOf(char32_t letter) {
    return caseFromText<GitChangeKind>(utf8::encode(std::u32string(1, letter)));
}

} // namespace

GitStatus GitStatus::parse(std::string_view porcelainV2, bool truncated) {
    GitStatus status;
    status.isTruncated = truncated;
    auto records = gittext::split(porcelainV2, '\0', std::string_view::npos);
    records.pop_back(); // after a complete output the empty text behind the last NUL; else a cut record

    for (std::size_t at = 0; at < records.size(); ++at) {
        const std::string_view record = records[at];
        if (record.empty())
            continue;
        if (record.starts_with("# ")) {
            applyHeader(record.substr(2), status);
            continue;
        }
        const char type = record.front();
        if (type == '?') {
            // The path follows "? " and keeps every byte, a first one that is no character's start too.
            // Only in a malformed record whose second character is not one byte must the cut not fall
            // inside that character.
            std::size_t pathStart = std::min<std::size_t>(2, record.size());
            if (record.size() > 1 && record[1] != ' ') {
                while (pathStart < record.size() &&
                       (static_cast<unsigned char>(record[pathStart]) & 0xC0) == 0x80)
                    ++pathStart;
            }
            status.entries.push_back(
                {GitStatusEntry::Kind::untracked, std::string(record.substr(pathStart)), {}, {}, {}});
            continue;
        }
        std::size_t splits = 0;
        if (type == '1')
            splits = 8;
        else if (type == '2')
            splits = 9;
        else if (type == 'u')
            splits = 10;
        else
            continue; // ignored files and anything newer
        const auto fields = gittext::split(record, ' ', splits);
        if (fields.size() != splits + 1)
            continue;
        const std::u32string code = utf8::decode(fields[1]); // the two letters XY
        if (code.size() != 2)
            continue;
        GitStatusEntry entry{type == 'u' ? GitStatusEntry::Kind::conflicted : GitStatusEntry::Kind::changed,
                             std::string(fields.back()),
                             {},
                             changeOf(code[0]),
                             changeOf(code[1])};
        if (type == '2') {
            if (at + 1 >= records.size())
                continue; // its original path was cut off
            entry.originalPath = std::string(records[++at]);
        }
        status.entries.push_back(std::move(entry));
    }
    return status;
}

} // namespace ravlen
