// libFuzzer target over what git prints for the read-only client: porcelain v2 status, the log's
// records and diff text. Any output reads without fault, reads the same twice, and what was read
// survives the JSON form the client hands on unchanged.

#include "GitKit/GitModels.h"
#include "GitKit/GitRepository.h"
#include "GitKit/GitRunner.h"
#include "Support/Utf8.h"
#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

using namespace ravlen;

namespace {

void checkStatus(std::string_view text, bool truncated) {
    const GitStatus status = GitStatus::parse(text, truncated);
    FUZZ_CHECK(GitStatus::parse(text, truncated) == status, "status reads the same twice");
    FUZZ_CHECK(status.isTruncated == truncated, "the cut mark is kept");
    // Paths keep git's bytes, which JSON text cannot hold: its form carries them made UTF-8.
    GitStatus shown = status;
    for (GitStatusEntry& entry : shown.entries) {
        FUZZ_CHECK(!entry.originalPath || entry.kind == GitStatusEntry::Kind::changed,
                   "only a rename or copy has an original path");
        FUZZ_CHECK(text.find(entry.path) != std::string_view::npos, "a path is git's own bytes");
        entry.path = utf8::sanitized(entry.path);
        if (entry.originalPath)
            entry.originalPath = utf8::sanitized(*entry.originalPath);
    }
    FUZZ_CHECK(utf8::isValid(status.head.branchName) && utf8::isValid(status.upstream.value_or("")) &&
                   utf8::isValid(status.headOID.value_or("")),
               "what is only shown is UTF-8");
    auto reread = gitStatusFromJson(json::parse(json::dump(toJson(status))).value());
    FUZZ_CHECK(reread.ok() && *reread == shown, "a status survives its JSON form");
}

void checkLog(std::string_view output) {
    const GitOutput raw{std::string(output), {}, false};
    const std::string text = raw.text();
    const std::vector<GitCommit> commits = GitRepository::commitsFromLog(text);
    for (const GitCommit& commit : commits) {
        FUZZ_CHECK(commit.hash.find_first_of("\x1e\x1f") == std::string::npos, "a hash is one field");
        FUZZ_CHECK(commit.subject.find('\x1e') == std::string::npos, "a subject is within its record");
        auto reread = gitCommitFromJson(json::parse(json::dump(toJson(commit))).value());
        FUZZ_CHECK(reread.ok() && *reread == commit, "a commit survives its JSON form");
    }
}

void checkDiff(std::string_view output, bool truncated) {
    const GitOutput raw{std::string(output), {}, truncated};
    const GitDiff diff{raw.text(), truncated};
    FUZZ_CHECK(utf8::isValid(diff.text), "diff text is UTF-8");
    auto reread = gitDiffFromJson(json::parse(json::dump(toJson(diff))).value());
    FUZZ_CHECK(reread.ok() && *reread == diff, "a diff survives its JSON form");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    const bool truncated = size > 0 && (data[size - 1] & 1) != 0;
    checkStatus(text, truncated);
    checkLog(text);
    checkDiff(text, truncated);
    return 0;
}
