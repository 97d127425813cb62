// The known-hosts marks through the real ssh-keygen, on a known-hosts file the test writes in the
// model's home folder: plain, hashed and port entries, the configured HostName, a missing file, the
// 60-host limit, and a pass that ends with its panel.

#include "HostsPanelSupport.h"

#include "Panels/Hosts/KnownHostCheck.h"
#include "RavProcess/ProcessRunner.h"
#include "Views/Kit/SymbolView.h"
#include "common/CaseTable.h"
#include "common/ChildProcesses.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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
    struct Case {
        std::string name;
        std::string host;
        std::optional<std::int64_t> port;
        KnownHostStatus expected;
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
        {"an option, not a host", "-oProxyCommand=x", std::nullopt, KnownHostStatus::indeterminate},
    };
    const auto runner = std::make_shared<SystemProcessRunner>();
    test::forEachCase(cases, [&](const Case& c) {
        EXPECT_EQ(KnownHostCheck::status({Uuid::random(), c.host, c.port}, home, runner, {}), c.expected);
    });

    std::filesystem::remove(fixture.window.home() / ".ssh" / "known_hosts");
    EXPECT_EQ(KnownHostCheck::status({Uuid::random(), "plain.test", std::nullopt}, home, runner, {}),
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
    panel->refresh(); // a second pass beside the first
    const auto sleeping = [] {
        const auto commands = test::childCommands();
        return std::count(commands.begin(), commands.end(), "sleep");
    };
    ASSERT_TRUE(waitUntil([&] { return sleeping() == 2; })) << "the two checks never started";
    panel.reset();
    EXPECT_TRUE(waitUntil([] { return !test::hasChild("sleep"); }));
}

} // namespace
} // namespace ravlen
