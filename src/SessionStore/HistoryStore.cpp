/*
 * Keeps command history in a line-based file that is opened afresh for each operation. An append
 * masks the command, repairs a cut-short last line, writes the record and then lets trim shorten
 * the file. Reading splits the whole text into lines and decodes each one separately, and search
 * filters that result. The line feed is the record boundary that append, trim and entries all
 * depend on.
 */
#include "SessionStore/HistoryStore.h"

#include "SessionStore/StoreFiles.h"
#include "Support/Files.h"
#include "Support/UniqueFd.h"
#include "Support/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen {

namespace {

// The views point into the given text, so the caller must keep that text alive and unchanged while
// using them. A last line without a line feed is included, and blank lines are dropped: "a\n\nb"
// gives "a" and "b".
std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) {
            lines.push_back(line);
        }
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// True when the file has content whose last byte is not a line feed: an earlier append was cut short.
bool endsInPartialLine(int fd) {
    // A failed fstat or pread counts as no partial line, so append then writes its record without
    // a leading line feed.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) {
        return false;
    }
    char last = '\n';
    return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

} // namespace

bool HistoryStore::append(const HistoryEntry& entry, bool enabled, bool privateMode,
                          const Redact& redact) const {
    if (!enabled || privateMode) {
        return false;
    }
    // Masking works on a copy, so the caller's entry keeps its original command. Calling an empty
    // std::function would throw, hence the test; without a redact function the command is written
    // as given.
    HistoryEntry masked = entry;
    masked.command = redact ? redact(entry.command) : entry.command;
    std::string line = historyLine(masked) + "\n";

    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored) && path.has_parent_path()) {
        (void)storefiles::createFolders(path.parent_path());
    }
    // Reading is needed by the pread in endsInPartialLine, and O_APPEND puts the write at the end
    // of the file. A file created here gets at most owner read and write permission. The type is
    // checked on the open descriptor, so the answer is about the very file that will be written.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    struct stat info {};
    // A FIFO would take a line or two, then block the writer once its buffer is full.
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // (Opened for reading too, to look at the last byte.) Without this the new record would be glued
    // onto the cut-short line and be lost with it.
    if (endsInPartialLine(fd.get())) {
        // The line feed closes the damaged line, which then stands alone and is skipped by entries
        // if it does not decode. If just its line feed was lost, that record becomes readable
        // again.
        line.insert(line.begin(), '\n');
    }
    if (!storefiles::writeAll(fd.get(), line)) {
        return false;
    }
    // The record is already written, so the outcome of trimming does not change the result.
    trim();
    return true;
}

void HistoryStore::trim() const {
    auto text = files::readAll(path);
    if (!text) {
        return;
    }
    const std::vector<std::string_view> lines = nonEmptyLines(*text);
    // The tenth of slack avoids a rewrite on each append once the file is full. With 5000 entries
    // the limit is 5500; at 5501 lines the loop starts at index 501 and keeps the newest 5000.
    // Blank lines do not count, but undecodable ones do.
    const std::size_t limit = maximumEntries + maximumEntries / 10;
    if (lines.size() <= limit) {
        return;
    }
    std::string kept;
    for (std::size_t index = lines.size() - maximumEntries; index < lines.size(); ++index) {
        kept.append(lines[index]);
        kept += '\n';
    }
    (void)storefiles::replaceThroughTemporary(path, storefiles::temporaryName(temporaryStem), kept);
}

std::vector<HistoryEntry> HistoryStore::entries() const {
    auto text = files::readAll(path);
    if (!text) {
        return {};
    }
    std::vector<HistoryEntry> result;
    for (std::string_view line : nonEmptyLines(*text)) {
        if (auto entry = historyEntryFromLine(line)) {
            result.push_back(std::move(entry).value());
        }
    }
    return result;
}

std::vector<HistoryEntry> HistoryStore::search(std::string_view query) const {
    std::vector<HistoryEntry> all = entries();
    if (query.empty()) {
        return all;
    }
    // The query is folded once and each command is folded for its comparison, so both sides must
    // go through the same function. Matches keep the order of the file.
    const std::string folded = utf8::caseFolded(query);
    std::vector<HistoryEntry> matching;
    for (HistoryEntry& entry : all) {
        if (utf8::caseFolded(entry.command).find(folded) != std::string::npos) {
            matching.push_back(std::move(entry));
        }
    }
    return matching;
}

void HistoryStore::clear() const {
    ::unlink(path.c_str());
}

bool HistoryStore::isNotRegularFile() const {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as regular. A path that
    // cannot be examined, such as a missing one, gives false.
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

} // namespace ravlen
