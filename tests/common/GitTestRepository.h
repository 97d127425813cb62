#pragma once
// Builds real repositories for the tests with /usr/bin/git, isolated from the machine's own git
// configuration, with fixed names and dates.

#include "RavProcess/ProcessRunner.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace ravlen::test {

class GitTestRepository {
public:
    explicit GitTestRepository(std::string subfolder = "repo") : root_(folder_ / subfolder) {
        std::filesystem::create_directories(root_);
        git({"init", "-q", "-b", "main"});
    }

    const std::filesystem::path& root() const { return root_; }
    const TemporaryDirectory& folder() const { return folder_; }

    // Runs git in `directory` (the work tree by default); a failure fails the test.
    std::string git(const std::vector<std::string>& arguments,
                    std::optional<std::filesystem::path> directory = {}, bool mustSucceed = true) const {
        ProcessRequest request;
        request.executable = "/usr/bin/git";
        request.arguments = arguments;
        request.environment = environment();
        request.currentDirectory = directory.value_or(root_);
        request.timeout = std::chrono::seconds(30);
        auto output = runProcess(request);
        EXPECT_TRUE(output.ok());
        if (!output)
            return {};
        if (mustSucceed) {
            std::string shown;
            for (const auto& argument : arguments)
                shown += " " + argument;
            EXPECT_EQ(output->exitStatus, 0) << "git" << shown << ": " << output->standardError;
        }
        return output->standardOutput;
    }

    void write(const std::string& relative, const std::string& contents) const {
        folder_.write((root_ / relative).lexically_relative(folder_.path()).string(), contents);
    }

    void commit(const std::string& message, const std::string& date = "2024-05-01T12:30:00+02:00") const {
        git({"add", "-A"});
        git({"-c", "core.hooksPath=/dev/null", "commit", "-q", "--cleanup=verbatim", "--allow-empty", "-m",
             message, "--date=" + date});
    }

    // A bare repository "upstream.git" beside the work tree becomes its "origin", holding the current branch.
    void pushToNewUpstream() const {
        git({"init", "-q", "--bare", "upstream.git"}, folder_.path());
        git({"remote", "add", "origin", (folder_.path() / "upstream.git").string()});
        git({"push", "-q", "-u", "origin", "main"});
    }

    // Comment lines past the 4 MiB up to which a configuration file is scanned, then `tail`: a crafted
    // repository's way to hide a filter driver from the scan.
    static std::string paddedPastScanLimit(const std::string& tail) {
        const std::string line = "# " + std::string(97, '=') + "\n";
        std::string text;
        while (text.size() < 4'700'000)
            text += line;
        return text + tail;
    }

    std::map<std::string, std::string> environment() const {
        return {{"PATH", "/usr/bin:/bin"},
                {"HOME", folder_.path().string()},
                {"GIT_CONFIG_NOSYSTEM", "1"},
                {"GIT_AUTHOR_NAME", "Ada Tester"},
                {"GIT_AUTHOR_EMAIL", "ada@example.invalid"},
                {"GIT_COMMITTER_NAME", "Ada Tester"},
                {"GIT_COMMITTER_EMAIL", "ada@example.invalid"},
                {"GIT_COMMITTER_DATE", "2024-05-01T12:30:00+02:00"},
                {"LC_ALL", "C"}};
    }

private:
    TemporaryDirectory folder_;
    std::filesystem::path root_;
};

// HOME for the git the runner starts while this lives: the user's own configuration is read from there.
class HomeForGit {
public:
    explicit HomeForGit(const std::filesystem::path& home) {
        if (const char* old = std::getenv("HOME"))
            saved_ = old;
        ::setenv("HOME", home.c_str(), 1);
    }
    ~HomeForGit() {
        if (saved_) {
            ::setenv("HOME", saved_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    HomeForGit(const HomeForGit&) = delete;
    HomeForGit& operator=(const HomeForGit&) = delete;

private:
    std::optional<std::string> saved_;
};

} // namespace ravlen::test
