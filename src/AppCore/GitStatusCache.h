#pragma once
// The git status of local directories, shared by every window: answers at once from what it knows and reads
// a stale or unknown directory again in the background, one read per directory at a time. A directory whose
// repository configuration could not be checked, so that git was not run there, is kept with the reason, and
// so is one whose read failed for another reason than lying outside every work tree. Lives on the GUI
// thread; `infos`, `missing`, `refusals` and `failures` are observed.

#include "AppCore/BackgroundCalls.h"
#include "GitKit/GitModels.h"
#include "GitKit/GitRepository.h"
#include "TerminalCore/Scheduler.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>

namespace ravlen {

class GitStatusCache final : public QObject {
    Q_OBJECT

public:
    // One successful read of a directory.
    struct Info {
        std::filesystem::path root; // the work tree's top folder
        GitStatus status;
        Scheduler::WallTime fetchedAt;
        bool operator==(const Info&) const = default;
    };
    struct Read {
        std::filesystem::path root;
        GitStatus status;
    };
    // Runs off the GUI thread; must be safe to call from any thread.
    using Reader = std::function<Result<Read, GitError>(const std::string& directory, std::stop_token stop)>;

    // How old a directory's status may be before the status bar asks git again.
    static constexpr std::chrono::seconds statusBarMaxAge{4};

    explicit GitStatusCache(Scheduler& scheduler = Scheduler::system(), Reader reader = readRepository,
                            QObject* parent = nullptr);
    // Stops the reads still running; their answers are dropped.
    ~GitStatusCache() override;

    const std::map<std::string, Info>& infos() const { return infos_; }
    // Directories whose last read failed, with the time it failed.
    const std::map<std::string, Scheduler::WallTime>& missing() const { return missing_; }
    // Directories of those missing where git was not run, with the sentence that says why.
    const std::map<std::string, std::string>& refusals() const { return refusals_; }
    std::optional<std::string> refusal(const std::string& directory) const;
    // Directories of those missing whose read failed in git (a damaged repository, a time limit), with the
    // sentence that says what failed.
    const std::map<std::string, std::string>& failures() const { return failures_; }
    std::optional<std::string> failure(const std::string& directory) const;
    bool isReading(const std::string& directory) const { return inFlight_.count(directory) != 0; }

    // What is known of `directory`, stale or not; reads it again when older than `maxAge` or never read.
    std::optional<Info> info(const std::string& directory, Scheduler::Duration maxAge);
    // Reads `directory` again in the background unless a read of it is already running.
    void refresh(const std::string& directory);

    // The status bar's git text for a pane: its status's summary, or a note that git was not run there; none
    // for a remote pane (no git runs for it), for a pane whose directory is unknown, or while nothing is
    // known of the directory.
    std::optional<std::string> paneSummary(const std::optional<std::string>& workingDirectory, bool isRemote);

    // The work tree holding `directory` and its status, through the read-only git runner.
    static Result<Read, GitError> readRepository(const std::string& directory, std::stop_token stop);
    // The same through a given runner; no git starts for a directory that nothing could put in a work tree.
    static Result<Read, GitError> readRepositoryThrough(const GitRunner& runner, const std::string& directory,
                                                        std::stop_token stop);

signals:
    void infosChanged();
    void missingChanged();
    void refusalsChanged();
    void failuresChanged();

private:
    void finish(const std::string& directory, Result<Read, GitError> read);

    Scheduler* scheduler_;
    Reader reader_;
    std::map<std::string, Info> infos_;
    std::map<std::string, Scheduler::WallTime> missing_;
    std::map<std::string, std::string> refusals_;
    std::map<std::string, std::string> failures_;
    std::set<std::string> inFlight_;
    BackgroundCalls calls_{this}; // declared last: stopped first
};

} // namespace ravlen
