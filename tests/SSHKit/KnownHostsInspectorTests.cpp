/*
 * Checks how KnownHostsInspector turns a host and port into an ssh-keygen lookup and reads the
 * answer as known, unknown or indeterminate. The first two tests put a FakeRunner in place of the
 * process runner, which returns a fixed answer and records its calls, so they cover argument
 * building and answer mapping without starting a process. The last test makes a key and two
 * known-hosts files with the real ssh-keygen and asks the same questions through
 * SystemProcessRunner, which shows that the assumed exit codes and messages hold.
 */
#include "SSHKit/KnownHostsInspector.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;

// Keeps one answer for all calls. run is const in the interface, so the call record has to be
// mutable; tests keep their own shared pointer to the fake and read the record after the inspector
// has used it.
class FakeRunner final : public SSHProcessRunning {
public:
    using Answer = Result<SSHProcessResult, ProcessRunError>;
    explicit FakeRunner(Answer answer) : answer_(std::move(answer)) {}
    Answer run(const std::string& executable, const Strings& arguments, std::stop_token) const override {
        // Keeps the program and its first argument, as in "/usr/bin/ssh-keygen -F", enough to tell
        // that the lookup ran and how often.
        calls.push_back(executable + " " + (arguments.empty() ? "" : arguments.front()));
        return answer_;
    }
    mutable Strings calls;

private:
    Answer answer_;
};

TEST(KnownHostsInspector, BuildsTheLookupVectorOrRefusesTheInput) {
    struct Case {
        std::string host;
        std::optional<std::int64_t> port;
        std::optional<std::string> file;
        std::optional<Strings> arguments;
    };
    // Known-hosts files list a host on port 22 by its bare name and on another port as
    // [host]:port, so 22 and no port give the same lookup. A file left unset drops -f, while an
    // empty file name is refused. The long host has 256 characters. Values starting with "-" are
    // refused, as the tool could take them for options.
    const Case cases[] = {
        {"web", {}, {}, Strings{"-F", "web"}},
        {"web", 22, {}, Strings{"-F", "web"}},
        {"web", 2222, {}, Strings{"-F", "[web]:2222"}},
        {"fe80::1", 2200, {}, Strings{"-F", "[fe80::1]:2200"}},
        {"web", {}, "/tmp/kh", Strings{"-F", "web", "-f", "/tmp/kh"}},
        {"web", 0, {}, std::nullopt},
        {"web", 70000, {}, std::nullopt},
        {"-web", {}, {}, std::nullopt},
        {"", {}, {}, std::nullopt},
        {"a b", {}, {}, std::nullopt},
        {"a/b", {}, {}, std::nullopt},
        {std::string(256, 'a'), {}, {}, std::nullopt},
        {"web", {}, "-x", std::nullopt},
        {"web", {}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.substr(0, 20) + " " + std::to_string(c.port.value_or(-1)) + " " +
                     c.file.value_or("(none)"));
        // The fake answers with a matching key, so refused input that still reached the tool would
        // come out as known and fail the check for indeterminate.
        auto runner = std::make_shared<FakeRunner>(SSHProcessResult{0, "web ssh-ed25519 AAAA\n", ""});
        KnownHostsInspector inspector{runner, c.file};
        EXPECT_EQ(inspector.arguments(c.host, c.port), c.arguments);
        if (!c.arguments) {
            EXPECT_EQ(inspector.status(c.host, c.port), KnownHostStatus::indeterminate);
            EXPECT_TRUE(runner->calls.empty()); // refused input never runs the tool
        }
    }
}

TEST(KnownHostsInspector, MapsTheToolsAnswer) {
    struct Case {
        FakeRunner::Answer answer;
        KnownHostStatus status;
    };
    // Exit status 0 is not enough for known: a line that is neither blank nor a comment must be
    // there too. Status 1 means unknown whatever was printed. Status 255 depends on the error
    // text: a missing file holds no hosts and gives unknown, while a file that cannot be read
    // leaves the question open.
    const Case cases[] = {
        {SSHProcessResult{0, "# Host web found: line 1 \nweb ssh-ed25519 AAAA\n", ""},
         KnownHostStatus::known},
        {SSHProcessResult{0, "# Host web found: line 1 \n\n   \n# more\n", ""},
         KnownHostStatus::indeterminate},
        {SSHProcessResult{1, "web ssh-ed25519 AAAA\n", ""}, KnownHostStatus::unknown},
        {SSHProcessResult{255, "", "Cannot stat /x: No such file or directory\n"}, KnownHostStatus::unknown},
        {SSHProcessResult{255, "", "Permission denied\n"}, KnownHostStatus::indeterminate},
        {SSHProcessResult{-1, "", ""}, KnownHostStatus::indeterminate},
        {fail(ProcessRunError::launchFailed("No such file or directory")), KnownHostStatus::indeterminate},
        {fail(ProcessRunError::cancelled()), KnownHostStatus::indeterminate},
    };
    for (const auto& c : cases) {
        auto runner = std::make_shared<FakeRunner>(c.answer);
        KnownHostsInspector inspector{runner, std::nullopt};
        EXPECT_EQ(inspector.status("web", {}), c.status);
        // Exactly one call is expected for each answer, failures included, so the inspector must
        // not retry.
        EXPECT_EQ(runner->calls, Strings{"/usr/bin/ssh-keygen -F"});
    }
    for (auto status : {KnownHostStatus::known, KnownHostStatus::unknown, KnownHostStatus::indeterminate}) {
        EXPECT_EQ(caseFromText<KnownHostStatus>(caseText(status)), status);
    }
}

TEST(KnownHostsInspector, AsksTheRealSshKeygen) {
    test::TemporaryDirectory folder;
    const auto key = folder / "key";
    SystemProcessRunner system;
    // The empty -N value sets no passphrase; without it ssh-keygen would ask for one and the test
    // could not run unattended.
    auto made = system.run("/usr/bin/ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-f", key.string()}, {});
    ASSERT_TRUE(made.ok());
    ASSERT_EQ(made->exitStatus, 0) << made->standardError;
    std::ifstream publicKey(key.string() + ".pub");
    std::string type, material;
    // A public key line is type, key and comment; the comment is left out of the entries written
    // below.
    publicKey >> type >> material;
    const std::string keyText = type + " " + material + "\n";

    // The host is listed for ports 22 and 2222 with the same key, so the lookup for 2200 must miss
    // on the port alone.
    const auto plain = folder.write("plain", "web " + keyText + "[web]:2222 " + keyText);
    const auto hashed = folder.write("hashed", "secret.example " + keyText);
    // -H rewrites the file in place with hashed host names. The name can then no longer be found
    // as text, so a match depends on the tool's own lookup.
    auto hashing = system.run("/usr/bin/ssh-keygen", {"-H", "-f", hashed.string()}, {});
    ASSERT_TRUE(hashing.ok());
    ASSERT_EQ(hashing->exitStatus, 0) << hashing->standardError;

    struct Case {
        std::filesystem::path file;
        std::string host;
        std::optional<std::int64_t> port;
        KnownHostStatus status;
    };
    // Port 22 finds the hashed entry because it was written under the bare name. The missing file
    // takes the path of the "No such file" message and gives unknown, not indeterminate.
    const Case cases[] = {
        {plain, "web", {}, KnownHostStatus::known},
        {plain, "web", 2222, KnownHostStatus::known},
        {plain, "web", 2200, KnownHostStatus::unknown},
        {plain, "other", {}, KnownHostStatus::unknown},
        {hashed, "secret.example", 22, KnownHostStatus::known},
        {hashed, "web", {}, KnownHostStatus::unknown},
        {folder / "missing", "web", {}, KnownHostStatus::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.host + ":" + std::to_string(c.port.value_or(22)));
        KnownHostsInspector inspector{std::make_shared<SystemProcessRunner>(), c.file.string()};
        EXPECT_EQ(inspector.status(c.host, c.port), c.status);
    }
}

} // namespace
} // namespace ravlen
