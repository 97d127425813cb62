/*
 * Filters a status into its groups of entries and carries the git records to JSON and back.
 * Writing cannot report an error: it leaves an unset optional field out of the object instead of
 * storing a null. Reading builds a record field by field and returns the first error it meets, so
 * a caller gets either a whole record or a reason, never a half-filled one. A status is read
 * through its head and its entries, each with its own reader, and the key names on the two sides
 * must stay matched.
 */
#include "GitKit/GitModels.h"

#include "Support/Utf8.h"

#include <algorithm>
#include <array>

namespace ravlen {
namespace {

// Copies the matching entries in their original order. The test is a plain function pointer, so
// the lambdas passed in cannot capture anything.
std::vector<GitStatusEntry> keep(const std::vector<GitStatusEntry>& entries,
                                 bool (*wanted)(const GitStatusEntry&)) {
    std::vector<GitStatusEntry> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), wanted);
    return kept;
}

json::JsonError error(std::string message) {
    return {std::move(message)};
}

// Has two layers: the outer result tells whether reading worked, the inner optional whether the
// field was there. Callers must check the outer one before they look at the inner.
json::JsonResult<std::optional<std::string>> optionalText(const json::Json& object, const char* key) {
    return json::optionalField<std::string>(object, key, json::toText);
}

// Ends in one of three ways: an error, success without a value when the field is absent, or a
// change. For example "M" gives modified, while "." is reported as an unknown change, because an
// unchanged side is expressed by leaving the field out.
json::JsonResult<std::optional<GitChangeKind>> optionalChange(const json::Json& object, const char* key) {
    auto text = optionalText(object, key);
    if (!text)
        return fail(text.error());
    if (!*text)
        return std::optional<GitChangeKind>();
    auto kind = caseFromText<GitChangeKind>(**text);
    if (!kind)
        return fail(error(std::string("\"") + key + "\": unknown change \"" + **text + "\"."));
    return std::optional<GitChangeKind>(kind);
}

json::JsonResult<std::optional<std::int64_t>> optionalInt(const json::Json& object, const char* key) {
    return json::optionalField<std::int64_t>(object, key, json::toInt);
}

} // namespace

// An entry changed both in the index and in the work tree appears here and in unstaged() too, so
// the sizes of the groups need not add up to the number of entries. Conflicted entries are in
// neither, whatever changes they carry, since both tests require the kind to be changed.
std::vector<GitStatusEntry> GitStatus::staged() const {
    return keep(entries, [](const GitStatusEntry& entry) { return entry.isStaged(); });
}
std::vector<GitStatusEntry> GitStatus::unstaged() const {
    return keep(entries, [](const GitStatusEntry& entry) { return entry.isUnstaged(); });
}
std::vector<GitStatusEntry> GitStatus::untracked() const {
    return keep(entries,
                [](const GitStatusEntry& entry) { return entry.kind == GitStatusEntry::Kind::untracked; });
}
std::vector<GitStatusEntry> GitStatus::conflicted() const {
    return keep(entries,
                [](const GitStatusEntry& entry) { return entry.kind == GitStatusEntry::Kind::conflicted; });
}

// Writes an object whose single key is the case: {"branch": {"_0": "main"}} or {"detached": {}}.
// The detached value is explicitly an empty object because gitHeadFromJson accepts that case only
// with an object.
json::Json toJson(const GitHead& head) {
    if (head.kind == GitHead::Kind::branch)
        return {{"branch", {{"_0", head.branchName}}}};
    return {{"detached", json::Json::object()}};
}

// Sanitizing loses information: a path that was not UTF-8 comes back from JSON different from the
// one git gave, and may no longer name the file.
json::Json toJson(const GitStatusEntry& entry) {
    json::Json object = {{"kind", std::string(caseText(entry.kind))}, {"path", utf8::sanitized(entry.path)}};
    if (entry.originalPath)
        object["originalPath"] = utf8::sanitized(*entry.originalPath);
    if (entry.index)
        object["index"] = std::string(caseText(*entry.index));
    if (entry.worktree)
        object["worktree"] = std::string(caseText(*entry.worktree));
    return object;
}

json::Json toJson(const GitStatus& status) {
    json::Json entries = json::Json::array();
    for (const auto& entry : status.entries)
        entries.push_back(toJson(entry));
    json::Json object = {
        {"head", toJson(status.head)}, {"entries", entries}, {"isTruncated", status.isTruncated}};
    if (status.headOID)
        object["headOID"] = *status.headOID;
    if (status.upstream)
        object["upstream"] = *status.upstream;
    // Tests whether a count is known, not whether it is nonzero: an ahead of 0 is still written,
    // and only an unset one is left out.
    if (status.ahead)
        object["ahead"] = *status.ahead;
    if (status.behind)
        object["behind"] = *status.behind;
    return object;
}

json::Json toJson(const GitCommit& commit) {
    return {{"hash", commit.hash},
            {"shortHash", commit.shortHash},
            {"authorName", commit.authorName},
            {"authorEmail", commit.authorEmail},
            {"date", formatIso8601(commit.date)},
            {"subject", commit.subject}};
}

json::Json toJson(const GitDiff& diff) {
    return {{"text", diff.text}, {"truncated", diff.truncated}};
}

json::JsonResult<GitHead> gitHeadFromJson(const json::Json& value) {
    // The size test turns away an empty object and one holding both cases, so the order of the two
    // lookups below cannot decide between them.
    if (!value.is_object() || value.size() != 1)
        return fail(error("A head is an object with one case."));
    if (const auto branch = value.find("branch"); branch != value.end()) {
        auto name = json::textField(*branch, "_0");
        if (!name)
            return fail(name.error());
        return GitHead::branch(*name);
    }
    if (const auto detached = value.find("detached"); detached != value.end() && detached->is_object()) {
        return GitHead::detached();
    }
    return fail(error("Unknown head case."));
}

// Only the kind and the path are required. The other fields may be absent, but one that is present
// and unreadable fails the whole entry.
json::JsonResult<GitStatusEntry> gitStatusEntryFromJson(const json::Json& value) {
    auto kindText = json::textField(value, "kind");
    if (!kindText)
        return fail(kindText.error());
    const auto kind = caseFromText<GitStatusEntry::Kind>(*kindText);
    if (!kind)
        return fail(error("Unknown entry kind \"" + *kindText + "\"."));
    auto path = json::textField(value, "path");
    if (!path)
        return fail(path.error());
    auto originalPath = optionalText(value, "originalPath");
    if (!originalPath)
        return fail(originalPath.error());
    auto index = optionalChange(value, "index");
    if (!index)
        return fail(index.error());
    auto worktree = optionalChange(value, "worktree");
    if (!worktree)
        return fail(worktree.error());
    // Filled by position, so the order must follow the members of GitStatusEntry. The index and
    // worktree changes share a type, and swapping them would still compile.
    return GitStatusEntry{*kind, *path, *originalPath, *index, *worktree};
}

json::JsonResult<GitStatus> gitStatusFromJson(const json::Json& value) {
    // Checked first because at() throws when the key is missing, and the lookups further down rely
    // on the value being an object.
    if (!value.is_object() || !value.contains("head"))
        return fail(error("A status needs its head."));
    auto head = gitHeadFromJson(value.at("head"));
    if (!head)
        return fail(head.error());
    auto truncated = json::boolField(value, "isTruncated");
    if (!truncated)
        return fail(truncated.error());
    GitStatus status;
    status.head = *head;
    status.isTruncated = *truncated;
    // Pairs each key with the member it fills, so both go through the same check. The pointers
    // lead into the local status, which is dropped if a later field fails.
    for (auto [key, field] :
         {std::pair{"headOID", &status.headOID}, std::pair{"upstream", &status.upstream}}) {
        auto text = optionalText(value, key);
        if (!text)
            return fail(text.error());
        *field = *text;
    }
    // The two counts are read independently: one may be present without the other.
    for (auto [key, field] : {std::pair{"ahead", &status.ahead}, std::pair{"behind", &status.behind}}) {
        auto number = optionalInt(value, key);
        if (!number)
            return fail(number.error());
        *field = *number;
    }
    // The array is required even when there are no entries, which toJson writes as []. A missing
    // list is thus not mistaken for an empty one.
    const auto entries = value.find("entries");
    if (entries == value.end() || !entries->is_array())
        return fail(error("\"entries\": expected an array."));
    // One unreadable entry fails the whole status rather than being skipped, so a shortened list
    // is never passed off as complete.
    for (const auto& element : *entries) {
        auto entry = gitStatusEntryFromJson(element);
        if (!entry)
            return fail(entry.error());
        status.entries.push_back(std::move(*entry));
    }
    return status;
}

json::JsonResult<GitCommit> gitCommitFromJson(const json::Json& value) {
    GitCommit commit;
    // All five texts are required, as is the date below; a commit has no optional fields.
    for (auto [key, field] :
         {std::pair{"hash", &commit.hash}, std::pair{"shortHash", &commit.shortHash},
          std::pair{"authorName", &commit.authorName}, std::pair{"authorEmail", &commit.authorEmail},
          std::pair{"subject", &commit.subject}}) {
        auto text = json::textField(value, key);
        if (!text)
            return fail(text.error());
        *field = *text;
    }
    auto dateText = json::textField(value, "date");
    if (!dateText)
        return fail(dateText.error());
    // The date is the one text that is also checked for its form, since it must become a time
    // again.
    const auto date = parseIso8601(*dateText);
    if (!date)
        return fail(error("\"date\": not an ISO 8601 date."));
    commit.date = *date;
    return commit;
}

// Both fields are required. The flag's key here is "truncated", whereas a status uses
// "isTruncated".
json::JsonResult<GitDiff> gitDiffFromJson(const json::Json& value) {
    auto text = json::textField(value, "text");
    if (!text)
        return fail(text.error());
    auto truncated = json::boolField(value, "truncated");
    if (!truncated)
        return fail(truncated.error());
    return GitDiff{*text, *truncated};
}

} // namespace ravlen
