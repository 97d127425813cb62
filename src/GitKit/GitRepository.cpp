/*
 * Finds the work tree around a location and answers questions about it by running git and reading
 * its output. discover() asks git for the top folder and keeps it with the runner; status, log and
 * diff then run in that folder. Failures of git are passed on as they are, except a few that have
 * a plain meaning, such as a repository without commits, which gives an empty list.
 */
#include "GitKit/GitRepository.h"

#include "GitKit/GitText.h"
#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <algorithm>

namespace ravlen {
namespace {

namespace fs = std::filesystem;

// Moves the offset only once the decoded character has proved to be a line break, so the first
// other character stays in the result.
std::string_view withoutLeadingLineBreaks(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t next = offset;
        if (!unicode::isLineBreak(utf8::decodeNext(text, next)))
            break;
        offset = next;
    }
    return text.substr(offset);
}

// git's strict ISO 8601 author date: "2024-05-01T12:30:00+02:00" or "...Z", whole seconds only.
std::optional<SystemTime> internetDate(std::string_view text) {
    // The length is tested first, which makes the fixed positions valid to read. With 25
    // characters the sign is at 19 and the colon of the zone at 22, as in "+02:00".
    const bool utc = text.size() == 20 && text.back() == 'Z';
    const bool offset = text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':';
    if ((!utc && !offset) || text[10] != 'T' || text.find('.') != std::string_view::npos)
        return std::nullopt;
    return parseIso8601(text);
}

} // namespace

Result<GitRepository, GitError> GitRepository::discover(const fs::path& location, const GitRunner& runner,
                                                        std::stop_token stop) {
    std::error_code error;
    const auto kind = fs::status(location, error).type();
    if (error || kind == fs::file_type::not_found)
        return fail(GitError::notARepository(location.string()));
    // git has to start in a folder, so for a file its parent is used.
    const fs::path directory = kind == fs::file_type::directory ? location : location.parent_path();
    auto output = runner.run({"rev-parse", "--show-toplevel"}, directory, std::nullopt, std::move(stop));
    if (!output) {
        // Only git's own word makes the folder one outside every work tree; any other failure (a damaged
        // repository, one git will not use) is told as git tells it.
        const GitError& error = output.error();
        // Matches git's English wording; a message in other words falls through and is returned
        // unchanged.
        if (error.kind == GitError::Kind::commandFailed &&
            (error.text.find("not a git repository") != std::string::npos ||
             error.text.find("must be run in a work tree") != std::string::npos)) {
            return fail(GitError::notARepository(location.string()));
        }
        return fail(error);
    }
    // git's bytes, not made UTF-8: every later query runs in this folder.
    const std::string_view top = unicode::trimmed(output->standardOutput, unicode::isLineBreak);
    // Anything but an absolute path, empty output included, counts as no repository.
    if (!top.starts_with('/'))
        return fail(GitError::notARepository(location.string()));
    return GitRepository{fs::path(top), runner};
}

Result<GitStatus, GitError> GitRepository::status(std::stop_token stop) const {
    auto output =
        runner.run({"status", "--porcelain=v2", "-z", "--branch"}, rootPath, std::nullopt, std::move(stop));
    if (!output)
        return fail(output.error());
    // Hands over the raw output, because paths must keep git's bytes, and the cut-off flag,
    // because the entries may then be incomplete.
    return GitStatus::parse(output->standardOutput, output->truncated);
}

Result<std::vector<GitCommit>, GitError> GitRepository::recentCommits(std::int64_t limit,
                                                                      std::stop_token stop) const {
    if (limit <= 0)
        return std::vector<GitCommit>{};
    // A larger limit is lowered quietly: 50000 asks git for 10000.
    const std::string count = std::to_string(std::min(limit, largestLogCount));
    auto output = runner.run({"log", "-n", count, logFormat}, rootPath, std::nullopt, std::move(stop));
    if (!output) {
        const auto& error = output.error();
        if (error.kind == GitError::Kind::commandFailed &&
            error.text.find("does not have any commits yet") != std::string::npos) {
            return std::vector<GitCommit>{};
        }
        return fail(error);
    }
    return commitsFromLog(output->text());
}

// Undoes logFormat: \x1e ends a record and \x1f separates its fields, so the two must change
// together. Given "A\x1e\nB\x1e\n", the pieces are "A", "\nB" and "\n"; the last is dropped and
// "\nB" loses its line break. A record with missing fields or an unreadable date is skipped, not
// reported.
std::vector<GitCommit> GitRepository::commitsFromLog(std::string_view text) {
    auto records = gittext::split(text, '\x1e', std::string_view::npos);
    records.pop_back(); // the line break after the last record, or a record cut at the cap
    std::vector<GitCommit> commits;
    for (const auto record : records) {
        // Five cuts give six fields, so a \x1f inside the subject stays part of it.
        const auto fields = gittext::split(withoutLeadingLineBreaks(record), '\x1f', 5);
        if (fields.size() != 6)
            continue;
        const auto date = internetDate(fields[4]);
        if (!date)
            continue;
        commits.push_back({std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                           std::string(fields[3]), *date, std::string(fields[5])});
    }
    return commits;
}

Result<GitDiff, GitError> GitRepository::diff(bool staged, const std::optional<std::string>& path,
                                              std::int64_t maxBytes, std::stop_token stop) const {
    std::vector<std::string> arguments{"diff", "--no-color"};
    if (staged)
        arguments.push_back("--cached");
    // Without a path the diff covers all changed files. A NUL is refused because it would end the
    // program argument early. The "--" must come after the options, as git takes what follows it
    // as paths.
    if (path) {
        if (path->empty() || path->find('\0') != std::string::npos) {
            return fail(GitError::invalidArgument("empty or malformed path"));
        }
        // ":(literal)" keeps wildcards and a leading colon from being read as pathspec magic.
        arguments.insert(arguments.end(), {"--", ":(literal)" + *path});
    }
    // A negative cap is raised to zero.
    auto output = runner.run(arguments, rootPath, std::max<std::int64_t>(maxBytes, 0), std::move(stop));
    if (!output)
        return fail(output.error());
    return GitDiff{output->text(), output->truncated};
}

} // namespace ravlen
