/*
 * Checks how a working directory reported by a shell is read, either as a bare path or as a file
 * URL. One function extracts the path, the other the host, and that only if it is not this
 * machine. The caller supplies the local names, so the results don't depend on where the tests
 * run.
 */
#include "PTYProcess/WorkingDirectoryReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravlen {
namespace {

TEST(WorkingDirectoryReport, ReadsThePathOfABarePathOrAFileUrl) {
    struct Case {
        std::string report;
        std::optional<std::string> expected;
    };
    // Escapes are decoded after the URL is split, so %2F becomes a slash in the path while the
    // query and fragment are cut off. The scheme must be lowercase. A broken escape, a decoded
    // text that is not UTF-8 or a control character rejects the whole report.
    const std::vector<Case> cases = {
        {"/Users/me/My Project", "/Users/me/My Project"},
        {"file://host.local/Users/me/My%20Project", "/Users/me/My Project"},
        {"file:///tmp/caf%C3%A9", "/tmp/caf\xC3\xA9"},
        {"file:///tmp/a%2Fb?query#fragment", "/tmp/a/b"},
        {"file:/tmp/no-authority", "/tmp/no-authority"},
        {"file://host", std::nullopt},
        {"file://host/", "/"},
        {"http://host/tmp", std::nullopt},
        {"FILE:///tmp", std::nullopt},
        {"tmp/relative", std::nullopt},
        {"", std::nullopt},
        {"file:///tmp/bad%zzescape", std::nullopt},
        {"file:///tmp/cut%4", std::nullopt},
        {"file:///tmp/not-utf8%FF", std::nullopt},
        {"file:///tmp/with\x1B[31mcontrol", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.report);
        EXPECT_EQ(WorkingDirectoryReport::path(testCase.report), testCase.expected);
    }
}

TEST(WorkingDirectoryReport, NamesOnlyAHostThatIsNotThisMachine) {
    const std::set<std::string> localNames = {"localhost", "workstation.example.org", "workstation"};
    struct Case {
        std::string report;
        std::optional<std::string> expected;
    };
    // Names are compared without regard to case, so "WorkStation" is local, but a remote name is
    // returned as written. User and port are removed, and escapes in the host stay undecoded.
    const std::vector<Case> cases = {
        {"file://Build-Server.example.org/home/me", "Build-Server.example.org"},
        {"file://WorkStation/home/me", std::nullopt},
        {"file://localhost/home/me", std::nullopt},
        {"file:///home/me", std::nullopt},
        {"/home/me", std::nullopt},
        {"file://me@remote:22/home", "remote"},
        {"file://caf%C3%A9/home", "caf%C3%A9"},
        {"ssh://remote/home", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.report);
        EXPECT_EQ(WorkingDirectoryReport::remoteHost(testCase.report, localNames), testCase.expected);
    }
    // "localhost" counts as this machine even if the set of local names is empty.
    EXPECT_EQ(WorkingDirectoryReport::remoteHost("file://localhost/x", {}), std::nullopt);
}

} // namespace
} // namespace ravlen
