#pragma once
// One host alias of the SSH client configuration with the settings that apply to it.

#include "Support/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace ravlen {

struct SSHConfigHost {
    std::string alias;
    std::optional<std::string> hostName;
    std::optional<std::string> user;
    std::optional<int> port; // 1 to 65535
    std::optional<std::string> proxyJump;
    std::vector<std::string> identityFiles; // in order, without duplicates
    std::optional<bool> forwardAgent;

    bool operator==(const SSHConfigHost&) const = default;
};

json::Json toJson(const SSHConfigHost& host);
json::JsonResult<SSHConfigHost> sshConfigHostFromJson(const json::Json& object);

} // namespace ravlen
