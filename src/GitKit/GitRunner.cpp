#include "GitKit/GitRunner.h"

#include "GitKit/GitConfigListing.h"
#include "GitKit/GitConfigOrigins.h"
#include "GitKit/GitConfigPolicy.h"
#include "RavProcess/ProcessRunner.h"
#include "Support/Utf8.h"

#include <cstdlib>
#include <map>
#include <set>

namespace ravlen {
namespace {

std::map<std::string, std::string> gitEnvironment(const gitconfig::Overrides& overrides) {
    std::map<std::string, std::string> environment;
    for (const auto name : GitRunner::copiedEnvironment) {
        if (const char* value = std::getenv(std::string(name).c_str()))
            environment.emplace(name, value);
    }
    for (const auto& [name, value] : GitRunner::environmentOverrides)
        environment[std::string(name)] = value;
    // Configuration given through the environment ranks above every file of the repository and
    // reaches git's own child processes too; unlike "-c", it also carries driver names that
    // hold "=".
    if (!overrides.empty()) {
        environment["GIT_CONFIG_COUNT"] = std::to_string(overrides.size());
        for (std::size_t index = 0; index < overrides.size(); ++index) {
            environment["GIT_CONFIG_KEY_" + std::to_string(index)] = overrides[index].first;
            environment["GIT_CONFIG_VALUE_" + std::to_string(index)] = overrides[index].second;
        }
    }
    return environment;
}

GitError unchecked(std::string why) {
    return GitError::configurationUnchecked(std::move(why));
}

constexpr std::int64_t largestListing = 4 << 20;

Result<ProcessOutput, GitError> startGit(const GitRunner& runner, std::vector<std::string> line,
                                         const gitconfig::Overrides& overrides,
                                         const std::filesystem::path& directory, std::int64_t cap,
                                         std::stop_token stop) {
    ProcessRequest request;
    request.executable = runner.executable;
    request.arguments = std::move(line);
    request.environment = gitEnvironment(overrides);
    request.currentDirectory = directory;
    request.timeout = runner.timeout;
    request.maxOutputBytes = cap;
    auto output = runProcess(request, std::move(stop));
    if (!output) {
        const auto& error = output.error();
        return fail(error.isCancelled() ? GitError::cancelled() : GitError::launchFailed(error.reason));
    }
    return std::move(*output);
}

// git lists the configuration it will read here, with the same options, environment and folder
// as the command that follows; listing runs no program. A listing that fails or cannot be read is
// a refusal. It is asked for before every command: what git reads can change between two commands
// in ways no look at the files beforehand can tell (a link on the way to an include, a symbolic ref
// that moves HEAD, a path that names another file in every process).
Result<std::vector<gitconfig::ListedEntry>, GitError>
listedConfiguration(const GitRunner& runner, const std::filesystem::path& directory, std::stop_token stop) {
    std::vector<std::string> line(GitRunner::globalArguments.begin(), GitRunner::globalArguments.end());
    line.insert(line.end(), std::begin(gitconfig::listingArguments), std::end(gitconfig::listingArguments));
    auto output = startGit(runner, std::move(line), {}, directory, largestListing, std::move(stop));
    if (!output)
        return fail(output.error());
    if (output->timedOut)
        return fail(unchecked("git's configuration listing timed out"));
    if (output->outputTruncated)
        return fail(unchecked("git's configuration listing is too large to check"));
    if (output->exitStatus != 0) {
        return fail(
            unchecked("git's configuration listing failed: " + GitError::shownError(output->standardError)));
    }
    auto entries = gitconfig::parseListing(output->standardOutput);
    if (!entries)
        return fail(unchecked("git's configuration listing could not be read"));
    return std::move(*entries);
}

// The configuration sections the installed git documents: `git help --config` lists every key git reads.
// Asked of the git that is about to run, each time a check needs it, since a git replaced by an update may
// read sections the one before did not. None where git cannot tell: keys are then judged without it.
std::optional<std::set<std::string>> knownSections(const GitRunner& runner, std::stop_token stop) {
    std::vector<std::string> line(GitRunner::globalArguments.begin(), GitRunner::globalArguments.end());
    line.insert(line.end(), {"help", "--config"});
    // Asked outside every repository, so that no repository's configuration takes part.
    const auto output = startGit(runner, std::move(line), {}, "/", 1 << 20, std::move(stop));
    if (!output || output->timedOut || output->outputTruncated || output->exitStatus != 0)
        return std::nullopt;
    return gitconfig::sectionsFromHelp(output->standardOutput);
}

// What the listing could start is switched off, or git is not run.
Result<gitconfig::Overrides, GitError>
checkedConfiguration(const GitRunner& runner, const std::filesystem::path& directory, std::stop_token stop) {
    const auto entries = listedConfiguration(runner, directory, stop);
    if (!entries)
        return fail(entries.error());
    std::set<std::string_view> files;
    for (const auto& entry : *entries) {
        const auto file = gitconfig::originFile(entry.origin);
        if (!file || !files.insert(*file).second)
            continue;
        if (auto why = gitconfig::uncheckableOrigin(*file, directory))
            return fail(unchecked(gitconfig::fileOwner(entry.scope) + " file " + utf8::sanitized(*why)));
    }
    // Asked at most once per check, and only when a key of the user's or the system's files needs it.
    std::optional<std::optional<std::set<std::string>>> known;
    auto overrides = gitconfig::judge(*entries, [&]() -> const std::set<std::string>* {
        if (!known)
            known = knownSections(runner, stop);
        return *known ? &**known : nullptr;
    });
    if (!overrides)
        return fail(unchecked(utf8::sanitized(overrides.error())));
    return std::move(*overrides);
}

} // namespace

std::string GitOutput::text() const {
    return utf8::sanitized(standardOutput);
}

Result<GitOutput, GitError> GitRunner::run(const std::vector<std::string>& arguments,
                                           const std::filesystem::path& directory,
                                           std::optional<std::int64_t> cap, std::stop_token stop) const {
    auto line = commandLine(arguments);
    if (!line)
        return fail(line.error());
    auto overrides = checkedConfiguration(*this, directory, stop);
    if (!overrides)
        return fail(overrides.error());
    auto output = startGit(*this, std::move(*line), *overrides, directory, cap.value_or(maxOutputBytes),
                           std::move(stop));
    if (!output)
        return fail(output.error());
    std::string standardError = utf8::sanitized(output->standardError);
    if (output->timedOut)
        return fail(GitError::timedOut(timeout.count()));
    if (output->outputTruncated || output->exitStatus == 0) {
        return GitOutput{std::move(output->standardOutput), std::move(standardError),
                         output->outputTruncated};
    }
    return fail(GitError::commandFailed(output->exitStatus, GitError::shownError(output->standardError)));
}

} // namespace ravlen
