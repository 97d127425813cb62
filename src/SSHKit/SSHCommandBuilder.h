#pragma once
// Turns a host profile into the exact argument vector of an ssh or sftp invocation. Every text a
// user controls passes a character allowlist or a fixed table first, the destination always
// stands behind "--", and only nine client options with bounded values may be added.

#include "SSHKit/SSHCommandError.h"
#include "SSHKit/SSHHostProfile.h"
#include "Support/Json.h"
#include "Support/Result.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct SSHOption {
    std::string key;   // as typed, any letter case
    std::string value; // as typed
    bool operator==(const SSHOption&) const = default;
};

struct SSHCommand {
    std::string executable;             // absolute
    std::vector<std::string> arguments; // after the program name
    bool operator==(const SSHCommand&) const = default;

    // The invocation as one shell-quoted line.
    std::string displayString() const;
};

json::Json toJson(const SSHOption& option);
json::JsonResult<SSHOption> sshOptionFromJson(const json::Json& object);
json::Json toJson(const SSHCommand& command);
json::JsonResult<SSHCommand> sshCommandFromJson(const json::Json& object);

namespace SSHCommandBuilder {

inline constexpr std::string_view sshPath = "/usr/bin/ssh";
inline constexpr std::string_view sftpPath = "/usr/bin/sftp";
inline constexpr std::array<std::string_view, 9> allowedOptionKeys{
    "AddressFamily", "Compression",         "ConnectTimeout",      "ConnectionAttempts", "ForwardAgent",
    "RequestTTY",    "ServerAliveCountMax", "ServerAliveInterval", "TCPKeepAlive"};
// Options that could weaken host-key checking, run commands or read other files: refused outright.
inline constexpr std::array<std::string_view, 22> forbiddenOptionKeys{"stricthostkeychecking",
                                                                      "userknownhostsfile",
                                                                      "globalknownhostsfile",
                                                                      "knownhostscommand",
                                                                      "checkhostip",
                                                                      "verifyhostkeydns",
                                                                      "hostkeyalias",
                                                                      "nohostauthenticationforlocalhost",
                                                                      "updatehostkeys",
                                                                      "hostkeyalgorithms",
                                                                      "batchmode",
                                                                      "passwordauthentication",
                                                                      "kbdinteractiveauthentication",
                                                                      "numberofpasswordprompts",
                                                                      "proxycommand",
                                                                      "localcommand",
                                                                      "permitlocalcommand",
                                                                      "remotecommand",
                                                                      "include",
                                                                      "identityfile",
                                                                      "sendenv",
                                                                      "setenv"};

using Checked = Status<SSHCommandError>;

Result<SSHCommand, SSHCommandError> sshCommand(const SSHHostProfile& profile,
                                               const std::vector<SSHOption>& extraOptions = {});
Result<SSHCommand, SSHCommandError> sftpCommand(const SSHHostProfile& profile,
                                                const std::vector<SSHOption>& extraOptions = {});

// The longest host name a command passes to ssh, in bytes.
inline constexpr std::size_t longestHost = 255;
Checked validateHost(std::string_view host);
Checked validateUser(std::string_view user);
Checked validatePort(std::int64_t port);
Checked validateProxyJump(std::string_view proxyJump);

// The canonical "Name=value" text of an allowed option.
Result<std::string, SSHCommandError> validatedOption(const SSHOption& option);

std::string shellQuote(std::string_view text);

} // namespace SSHCommandBuilder
} // namespace ravlen
