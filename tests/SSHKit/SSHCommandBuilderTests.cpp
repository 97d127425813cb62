/*
 * Checks that SSHCommandBuilder turns a host profile into exact argument vectors for ssh and sftp,
 * or refuses it with an exact sentence for the user. Whole vectors are compared, since the order
 * of options and the "--" before the host are part of what must hold. The validators for hosts,
 * jump hosts and options are also tested directly, followed by shell quoting for display and the
 * JSON form of commands and options. Nothing is executed here.
 */
#include "SSHKit/SSHCommandBuilder.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using Source = SSHHostProfile::Source;
using Strings = std::vector<std::string>;

// Fills the profile by position, so a change in the order of its fields must be followed here.
// Source::manual matters: it makes the builder read the user, port and jump host.
SSHHostProfile manual(std::string host, std::optional<std::string> user = {},
                      std::optional<std::int64_t> port = {}, std::optional<std::string> jump = {}) {
    return {Uuid::random(),  "label", std::move(host), std::move(user), port,
            std::move(jump), {},      false,           Source::manual};
}

// A built command yields a fixed text that equals no error sentence, so an unexpected success
// shows up as a plain mismatch and error() is not called on a result without one.
std::string errorText(const Result<SSHCommand, SSHCommandError>& result) {
    return result ? "(built)" : result.error().description();
}

TEST(SSHCommandBuilder, BuildsTheDocumentedVectorsForSshAndSftp) {
    const auto profile = manual("192.0.2.10", "deploy", 2222, "jump1");
    auto ssh = SSHCommandBuilder::sshCommand(profile);
    ASSERT_TRUE(ssh.ok());
    EXPECT_EQ(ssh->executable, "/usr/bin/ssh");
    // "--" ends the options, so the host after it cannot be read as one.
    EXPECT_EQ(ssh->arguments, (Strings{"-p", "2222", "-l", "deploy", "-J", "jump1", "--", "192.0.2.10"}));
    auto sftp = SSHCommandBuilder::sftpCommand(profile);
    ASSERT_TRUE(sftp.ok());
    EXPECT_EQ(sftp->executable, "/usr/bin/sftp");
    // sftp takes the port as -P, and its -l sets a bandwidth limit, so the user has to travel as
    // -o User=.
    EXPECT_EQ(sftp->arguments,
              (Strings{"-P", "2222", "-o", "User=deploy", "-J", "jump1", "--", "192.0.2.10"}));
    EXPECT_EQ(sftp->displayString(), "/usr/bin/sftp -P 2222 -o User=deploy -J jump1 -- 192.0.2.10");

    // A configuration profile is an alias: its stored port, user and jump host are never read.
    SSHHostProfile alias{Uuid::random(), "web", "web", "root", 0, "-bad", {}, false, Source::sshConfig};
    // Port 0 and the jump host "-bad" would each be refused in a manual profile, so a successful
    // build shows that they were skipped and not merely left out of the vector.
    EXPECT_EQ(SSHCommandBuilder::sshCommand(alias)->arguments, (Strings{"--", "web"}));
    EXPECT_EQ(SSHCommandBuilder::sftpCommand(alias)->arguments, (Strings{"--", "web"}));
}

TEST(SSHCommandBuilder, ExtraOptionsComeFirstInOrderAndTheHostLast) {
    // Keys and fixed-choice values are rewritten to one spelling: "connecttimeout" becomes
    // ConnectTimeout and "YES" becomes yes. Port 22 is passed on although it is the default, and
    // so is the jump value "none", which tells ssh to use no jump host.
    auto built = SSHCommandBuilder::sshCommand(
        manual("fe80::1", "u", 22, "none"),
        {{"connecttimeout", "30"}, {"ForwardAgent", "YES"}, {"AddressFamily", "INET6"}});
    ASSERT_TRUE(built.ok());
    EXPECT_EQ(built->arguments,
              (Strings{"-o", "ConnectTimeout=30", "-o", "ForwardAgent=yes", "-o", "AddressFamily=inet6", "-p",
                       "22", "-l", "u", "-J", "none", "--", "fe80::1"}));
}

TEST(SSHCommandBuilder, RefusesProfilesWithTheirSentence) {
    struct Case {
        SSHHostProfile profile;
        std::string sentence;
    };
    // One character over the limit; the check at the end of this test shows that 255 pass.
    const std::string longHost(256, 'a');
    // A jump value is a comma-separated list checked hop by hop, so "a,,b" fails as empty because
    // of its middle hop and "a,-b" because of its second. For a port inside a hop, "host:0" is a
    // number out of range, but the ten digits of "host:1234567890" are refused as malformed and
    // get the other sentence.
    const Case cases[] = {
        {manual(""), "The host value is empty."},
        {manual("-oProxyCommand=x"), "The host value must not start with \u201C-\u201D."},
        {manual("a b"), "The host value contains characters that are not allowed."},
        {manual("a/b"), "The host value contains characters that are not allowed."},
        {manual("h\u00E9te"), "The host value contains characters that are not allowed."},
        {manual(longHost), "The host value contains characters that are not allowed."},
        {manual("h", {}, 0), "Port 0 is outside 1\u201365535."},
        {manual("h", {}, 65536), "Port 65536 is outside 1\u201365535."},
        {manual("h", "-l"), "The user value must not start with \u201C-\u201D."},
        {manual("h", "a;b"), "The user value contains characters that are not allowed."},
        {manual("h", {}, {}, ""), "The proxyJump value is empty."},
        {manual("h", {}, {}, "a,,b"), "The proxyJump value is empty."},
        {manual("h", {}, {}, "[fe80::1"), "The proxyJump value contains characters that are not allowed."},
        {manual("h", {}, {}, "[::1]x"), "The proxyJump value contains characters that are not allowed."},
        {manual("h", {}, {}, "host:22:33"), "The proxyJump value contains characters that are not allowed."},
        {manual("h", {}, {}, "host:"), "The proxyJump value contains characters that are not allowed."},
        {manual("h", {}, {}, "host:0"), "Port 0 is outside 1\u201365535."},
        {manual("h", {}, {}, "host:1234567890"),
         "The proxyJump value contains characters that are not allowed."},
        {manual("h", {}, {}, "a,-b"), "The proxyJump value must not start with \u201C-\u201D."},
        {manual("h", {}, {}, "a b"), "The proxyJump value contains characters that are not allowed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile.host + " / " + c.profile.user.value_or("") + " / " +
                     c.profile.proxyJump.value_or(""));
        // Both builders must give the same sentence, so a refusal does not depend on which of the
        // two tools was asked for.
        EXPECT_EQ(errorText(SSHCommandBuilder::sshCommand(c.profile)), c.sentence);
        EXPECT_EQ(errorText(SSHCommandBuilder::sftpCommand(c.profile)), c.sentence);
    }
    EXPECT_TRUE(SSHCommandBuilder::validateHost(std::string(255, 'a')).ok());
}

TEST(SSHCommandBuilder, AcceptsJumpHostForms) {
    // Brackets set the colons of an IPv6 address apart from the one before the port, so
    // "user@[fe80::1]:2200" is accepted while "host:22:33" is refused above.
    for (const char* jump :
         {"none", "None", "user@[fe80::1]:2200", "a@b@host", "u@h1:22,h2,[::1]", "host.example-1:65535"}) {
        SCOPED_TRACE(jump);
        EXPECT_TRUE(SSHCommandBuilder::validateProxyJump(jump).ok());
    }
}

TEST(SSHCommandBuilder, ValidatesOptionsAgainstTheTable) {
    struct Case {
        SSHOption option;
        std::string expected; // canonical text or the error sentence
    };
    // Accepted numbers keep their digits as typed, so "0030" stays "0030", but the ten digits of
    // "0000000001" are refused although their value is 1. Zero is valid for ServerAliveInterval
    // and not for ConnectTimeout, where 3601 is too large as well. Value errors name the option in
    // its standard spelling, while a forbidden option is quoted as typed, as in PROXYCOMMAND.
    const Case cases[] = {
        {{"connecttimeout", "30"}, "ConnectTimeout=30"},
        {{"ConnectTimeout", "0030"}, "ConnectTimeout=0030"},
        {{"ServerAliveInterval", "0"}, "ServerAliveInterval=0"},
        {{"serveralivecountmax", "100"}, "ServerAliveCountMax=100"},
        {{"ConnectionAttempts", "10"}, "ConnectionAttempts=10"},
        {{"RequestTTY", "Force"}, "RequestTTY=force"},
        {{"Compression", "no"}, "Compression=no"},
        {{"TCPKeepAlive", "YES"}, "TCPKeepAlive=yes"},
        {{"AddressFamily", "INET6"}, "AddressFamily=inet6"},
        {{"StrictHostKeyChecking", "yes"},
         "The SSH option \u201CStrictHostKeyChecking\u201D is never allowed."},
        {{"PROXYCOMMAND", "sh"}, "The SSH option \u201CPROXYCOMMAND\u201D is never allowed."},
        {{"Port", "22"}, "The SSH option \u201CPort\u201D is not on the allowlist."},
        {{"ConnectTimeout", "0"},
         "\u201C0\u201D is not a valid value for the SSH option \u201CConnectTimeout\u201D."},
        {{"connecttimeout", "3601"},
         "\u201C3601\u201D is not a valid value for the SSH option \u201CConnectTimeout\u201D."},
        {{"ConnectTimeout", "+5"},
         "\u201C+5\u201D is not a valid value for the SSH option \u201CConnectTimeout\u201D."},
        {{"ConnectTimeout", " 5"},
         "\u201C 5\u201D is not a valid value for the SSH option \u201CConnectTimeout\u201D."},
        {{"ConnectTimeout", ""},
         "\u201C\u201D is not a valid value for the SSH option \u201CConnectTimeout\u201D."},
        {{"ConnectTimeout", "0000000001"},
         "\u201C0000000001\u201D is not a valid value for the SSH option \u201CConnectTimeout\u201D."},
        {{"forwardagent", "ask"},
         "\u201Cask\u201D is not a valid value for the SSH option \u201CForwardAgent\u201D."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.key + "=" + c.option.value);
        auto result = SSHCommandBuilder::validatedOption(c.option);
        // Success and failure are both reduced to text, so one column in the table can hold either
        // outcome.
        EXPECT_EQ(result ? *result : result.error().description(), c.expected);
    }
    // The first refused option ends the build.
    EXPECT_EQ(
        errorText(SSHCommandBuilder::sshCommand(manual("h"), {{"Compression", "yes"}, {"Include", "x"}})),
        "The SSH option \u201CInclude\u201D is never allowed.");
}

TEST(SSHCommandBuilder, ShellQuotingWrapsAnythingUnusual) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    // Inside single quotes a shell expands nothing, which keeps $HOME literal. A single quote
    // cannot stand inside them, so "it's" closes the quotes, adds an escaped quote and opens them
    // again. Empty text needs '' or the argument would vanish from the line. Letters beyond ASCII
    // are quoted too, and a leading "-" is no reason to quote.
    const Case cases[] = {
        {"abc", "abc"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"caf\u00E9", "'caf\u00E9'"},
        {"-J", "-J"},
        {"User=a@b:1,2/3.%+_", "User=a@b:1,2/3.%+_"},
        {"$HOME", "'$HOME'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SSHCommandBuilder::shellQuote(c.text), c.quoted);
    }
}

TEST(SSHCommandBuilder, CommandAndOptionRecordsRoundTripThroughJson) {
    const SSHCommand command{"/usr/bin/ssh", {"--", "web"}};
    EXPECT_EQ(*sshCommandFromJson(toJson(command)), command);
    const SSHOption option{"Compression", "yes"};
    EXPECT_EQ(*sshOptionFromJson(toJson(option)), option);
    // A record without "value" is an error; it is not read as an option with an empty value.
    EXPECT_FALSE(sshOptionFromJson(json::Json{{"key", "k"}}).ok());
}

} // namespace
} // namespace ravlen
