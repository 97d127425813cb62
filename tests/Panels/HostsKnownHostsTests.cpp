// The known-hosts marks through the real ssh-keygen, on a known-hosts file the test writes in the
// model's home folder: plain, hashed and port entries, the configured HostName, a missing file, the
// 60-host limit, and a pass that ends with its panel.

#include "HostsPanelSupport.h"
#include "Panels/Kit/PanelHeader.h"
#include "Views/Kit/IconButton.h"
#include <QTest>
#include <thread>

#include "Panels/Hosts/KnownHostCheck.h"
#include "RavProcess/ProcessRunner.h"
#include "Views/Kit/SymbolView.h"
#include "common/ChildProcesses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

namespace ravlen {
namespace {

using testing::HostsPanelFixture;
using testing::savedHost;
using testing::waitUntil;
using namespace std::chrono_literals;

bool run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// An ed25519 public key, as "type base64".
std::string makeKey(const std::filesystem::path& folder, const std::string& name) {
    const auto path = folder / name;
    EXPECT_TRUE(run("ssh-keygen -q -t ed25519 -N '' -C '' -f '" + path.string() + "'"));
    std::string key = readFile(path.string() + ".pub");
    while (!key.empty() && (key.back() == '\n' || key.back() == ' '))
        key.pop_back();
    return key;
}

// ~/.ssh/known_hosts with "plain.test" in the clear, "hashed.test" hashed, "[ported.test]:2222" and
// "10.9.8.7" (the HostName of the alias "aliased").
void writeKnownHosts(const std::filesystem::path& home) {
    const auto ssh = home / ".ssh";
    std::filesystem::create_directories(ssh);
    const std::string key = makeKey(ssh, "host_key");
    const auto hashed = ssh / "hashed_hosts";
    std::ofstream(hashed) << "hashed.test " << key << "\n";
    ASSERT_TRUE(run("ssh-keygen -q -H -f '" + hashed.string() + "' >/dev/null 2>&1"));
    const std::string hashedLine = readFile(hashed);
    ASSERT_EQ(hashedLine.rfind("|1|", 0), 0u) << hashedLine;
    std::ofstream(ssh / "known_hosts") << "plain.test " << key << "\n"
                                       << hashedLine << "[ported.test]:2222 " << key << "\n"
                                       << "10.9.8.7 " << key << "\n";
}

TEST(KnownHostCheck, AsksSshKeygenAboutTheHomeFoldersFile) {
    HostsPanelFixture fixture("Host aliased\n  HostName 10.9.8.7\n  Port 2222\n");
    const std::string home = fixture.window.home().string();
    writeKnownHosts(fixture.window.home());
    using Source = SSHHostProfile::Source;
    struct Case {
        std::string name;
        std::string host;
        std::optional<std::int64_t> port;
        KnownHostStatus expected;
        Source source = Source::manual;
    };
    const Case cases[] = {
        {"plain entry", "plain.test", std::nullopt, KnownHostStatus::known},
        {"hashed entry", "hashed.test", std::nullopt, KnownHostStatus::known},
        {"absent host", "other.test", std::nullopt, KnownHostStatus::unknown},
        {"port form", "ported.test", 2222, KnownHostStatus::known},
        {"port 22 is the plain form", "plain.test", 22, KnownHostStatus::known},
        {"entry without the port", "plain.test", 2200, KnownHostStatus::unknown},
        // Looked up under the configured HostName, with the profile's own port, not the configuration's.
        {"configured HostName", "aliased", std::nullopt, KnownHostStatus::known},
        // The configuration's own host shows its alias's port, and is looked up with it.
        {"configuration host", "aliased", std::nullopt, KnownHostStatus::unknown, Source::sshConfig},
        {"an option, not a host", "-oProxyCommand=x", std::nullopt, KnownHostStatus::indeterminate},
    };
    const auto runner = std::make_shared<SystemProcessRunner>();
    std::vector<KnownHostCheck::Target> targets;
    for (const Case& c : cases)
        targets.push_back({Uuid::random(), c.host, c.port, c.source});
    const auto lookups = KnownHostCheck::lookups(targets, home, SSHConfigFileSystem::live());
    ASSERT_EQ(lookups.size(), std::size(cases));
    for (std::size_t index = 0; index < lookups.size(); ++index)
        EXPECT_EQ(KnownHostCheck::status(lookups[index], home, runner, {}), cases[index].expected)
            << cases[index].name;

    std::filesystem::remove(fixture.window.home() / ".ssh" / "known_hosts");
    EXPECT_EQ(KnownHostCheck::status({"plain.test", std::nullopt}, home, runner, {}),
              KnownHostStatus::unknown);
}

TEST(HostsPanelKnownHosts, TheFirstShowMarksTheFirstSixtyHostsOnly) {
    HostsPanelFixture fixture;
    writeKnownHosts(fixture.window.home());
    AppModel& model = *fixture.window.model;
    std::vector<SSHHostProfile> hosts{savedHost("plain", "plain.test")};
    for (int index = 2; index <= 61; ++index)
        hosts.push_back(
            savedHost("host-" + std::to_string(index), "host-" + std::to_string(index) + ".test"));
    hosts.back().isFavorite = true; // shown first, checked never
    model.state().setManualHosts(hosts);

    HostsPanelView panel(*fixture.state, model);
    EXPECT_FALSE(panel.isCheckingKnownHosts()); // not before it shows
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return !panel.isCheckingKnownHosts(); }, 120s));
    panel.syncNow();

    EXPECT_EQ(panel.known().size(), 60u);
    EXPECT_FALSE(panel.known().contains(hosts.back().id));
    const HostRow& last = *HostsPanelFixture::rowLabelled(panel, "host-61");
    EXPECT_EQ(panel.rows().front(), &last);
    EXPECT_FALSE(last.knownMark()->isVisibleTo(&panel));
    const HostRow& plain = *HostsPanelFixture::rowLabelled(panel, "plain");
    EXPECT_TRUE(plain.knownMark()->isVisibleTo(&panel));
    EXPECT_EQ(plain.knownMark()->toolTip(), "Host key present in known_hosts");
    const HostRow& unknown = *HostsPanelFixture::rowLabelled(panel, "host-2");
    EXPECT_EQ(unknown.knownMark()->toolTip(),
              "Not in known_hosts yet: OpenSSH will show the key fingerprint and ask you to verify it");
}

// Answers at once that no host is known, and notes what it was asked, in order.
class RecordingRunner final : public SSHProcessRunning {
public:
    Result<SSHProcessResult, ProcessRunError>
    run(const std::string&, const std::vector<std::string>& arguments, std::stop_token) const override {
        const std::lock_guard guard(lock_);
        asked_.push_back(arguments.size() > 1 ? arguments[1] : "");
        return SSHProcessResult{1, {}, {}};
    }
    std::vector<std::string> asked() const {
        const std::lock_guard guard(lock_);
        return asked_;
    }

private:
    mutable std::mutex lock_; // guards asked_: each check runs on a thread of its own
    mutable std::vector<std::string> asked_;
};

// A pass reads ~/.ssh/config once for all of its hosts, off the GUI thread, and asks about each host by
// the name and port the configuration gives it.
TEST(HostsPanelKnownHosts, APassReadsTheConfigurationOnceForAllItsHosts) {
    HostsPanelFixture fixture("Host a1\n  HostName 10.0.0.1\nHost a2\nHost a3\n  Port 2200\n");
    AppModel& model = *fixture.window.model;
    model.state().setManualHosts({savedHost("saved", "a3")});
    const auto reads = std::make_shared<std::atomic<int>>(0);
    SSHConfigFileSystem counting = SSHConfigFileSystem::live();
    counting.read = [reads, read = counting.read](const std::string& path, std::size_t maximumBytes) {
        if (path.ends_with("/.ssh/config"))
            ++*reads;
        return read(path, maximumBytes);
    };
    const auto runner = std::make_shared<RecordingRunner>();
    HostsPanelView panel(*fixture.state, model, runner, counting);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return !panel.isCheckingKnownHosts(); }));
    EXPECT_EQ(reads->load(), 1);
    EXPECT_EQ(panel.known().size(), 4u);
    // The saved host named like a configured one keeps its own (absent) port.
    EXPECT_EQ(runner->asked(), (std::vector<std::string>{"10.0.0.1", "a2", "[a3]:2200", "a3"}));

    panel.refresh();
    ASSERT_TRUE(waitUntil([&] { return runner->asked().size() == 8 && !panel.isCheckingKnownHosts(); }));
    EXPECT_EQ(reads->load(), 2);
}

// Runs `sleep` for whatever it is asked, under the caller's stop token.
class SleepingRunner final : public SSHProcessRunning {
public:
    Result<SSHProcessResult, ProcessRunError> run(const std::string&, const std::vector<std::string>&,
                                                  std::stop_token stop) const override {
        ProcessRequest request;
        request.executable = "/bin/sleep";
        request.arguments = {"30"};
        request.timeout = std::chrono::seconds(60);
        auto output = runProcess(request, std::move(stop));
        if (!output)
            return fail(output.error());
        return SSHProcessResult{output->exitStatus, {}, {}};
    }
};

TEST(HostsPanelKnownHosts, EndingThePanelStopsItsPassesAndTheirChildren) {
    HostsPanelFixture fixture;
    AppModel& model = *fixture.window.model;
    model.state().setManualHosts({savedHost("one", "one.test"), savedHost("two", "two.test")});
    auto panel = std::make_unique<HostsPanelView>(*fixture.state, model, std::make_shared<SleepingRunner>());
    panel->show();
    const auto sleeping = [] {
        const auto commands = test::childCommands();
        return std::count(commands.begin(), commands.end(), "sleep");
    };
    ASSERT_TRUE(waitUntil([&] { return sleeping() == 1; })) << "the check never started";
    panel.reset();
    EXPECT_TRUE(waitUntil([] { return !test::hasChild("sleep"); }));
}

// Each check it is asked for blocks until it is told to stop, and counts the stops it saw.
class StopCountingRunner final : public SSHProcessRunning {
public:
    Result<SSHProcessResult, ProcessRunError> run(const std::string&, const std::vector<std::string>&,
                                                  std::stop_token stop) const override {
        ++started;
        for (int wait = 0; wait < 1000 && !stop.stop_requested(); ++wait)
            std::this_thread::sleep_for(10ms);
        if (stop.stop_requested())
            ++stopped;
        return SSHProcessResult{1, {}, {}};
    }
    mutable std::atomic<int> started{0};
    mutable std::atomic<int> stopped{0};
};

// Clicking Refresh again and again starts a new pass each time, and each stops the one before it: the
// checks never pile up.
TEST(HostsPanelKnownHosts, ARefreshStopsThePassBeforeIt) {
    HostsPanelFixture fixture;
    AppModel& model = *fixture.window.model;
    model.state().setManualHosts({savedHost("one", "one.test"), savedHost("two", "two.test")});
    const auto runner = std::make_shared<StopCountingRunner>();
    auto panel = std::make_unique<HostsPanelView>(*fixture.state, model, runner);
    panel->show();
    ASSERT_TRUE(waitUntil([&] { return runner->started == 1; }));
    for (int click = 1; click <= 3; ++click) {
        QTest::mouseClick(panel->header()->refreshButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return runner->stopped == click; })) << "click " << click;
        EXPECT_TRUE(waitUntil([&] { return runner->started == click + 1; })) << "click " << click;
    }
    EXPECT_TRUE(panel->isCheckingKnownHosts());
    panel.reset();
    EXPECT_TRUE(waitUntil([&] { return runner->stopped == 4; }));
    EXPECT_EQ(runner->started, 4);
}

} // namespace
} // namespace ravlen
