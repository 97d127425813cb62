#include "GitKit/GitRunner.h"

#include "GitKit/RepositoryFilters.h"
#include "RavProcess/ProcessRunner.h"
#include "Support/Utf8.h"

#include <cstdlib>
#include <map>

namespace ravlen {
namespace {

std::string trimmedOfWhiteSpace(const std::string& text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::map<std::string, std::string> gitEnvironment(const std::vector<std::string>& repositoryDrivers) {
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
    const auto entries = RepositoryFilters::neutralisingEntries(repositoryDrivers);
    if (!entries.empty()) {
        environment["GIT_CONFIG_COUNT"] = std::to_string(entries.size());
        for (std::size_t index = 0; index < entries.size(); ++index) {
            environment["GIT_CONFIG_KEY_" + std::to_string(index)] = entries[index].first;
            environment["GIT_CONFIG_VALUE_" + std::to_string(index)] = entries[index].second;
        }
    }
    return environment;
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
    // A configuration file that could not be read whole may define a driver that nothing would
    // switch off: then git does not start at all.
    auto drivers = RepositoryFilters::definedDrivers(directory);
    if (!drivers)
        return fail(GitError::configurationUnchecked(drivers.error().description()));

    ProcessRequest request;
    request.executable = executable;
    request.arguments = std::move(*line);
    request.environment = gitEnvironment(*drivers);
    request.currentDirectory = directory;
    request.timeout = timeout;
    request.maxOutputBytes = cap.value_or(maxOutputBytes);
    auto output = runProcess(request, std::move(stop));
    if (!output) {
        const auto& error = output.error();
        return fail(error.isCancelled() ? GitError::cancelled() : GitError::launchFailed(error.reason));
    }
    std::string standardError = utf8::sanitized(output->standardError);
    if (output->timedOut)
        return fail(GitError::timedOut());
    if (output->outputTruncated || output->exitStatus == 0) {
        return GitOutput{std::move(output->standardOutput), std::move(standardError),
                         output->outputTruncated};
    }
    return fail(GitError::commandFailed(output->exitStatus, trimmedOfWhiteSpace(standardError)));
}

} // namespace ravlen
