/*
 * Converts a host to JSON and back. Unset optional settings are left out of the object, while
 * alias and identityFiles are written every time and required when reading. Reading stops at the
 * first failed check, so a host comes back only when all its fields passed.
 */
#include "SSHKit/SSHConfigHost.h"

#include "Support/Json.h"

namespace ravlen {

json::Json toJson(const SSHConfigHost& host) {
    json::Json object = {{"alias", host.alias}, {"identityFiles", host.identityFiles}};
    if (host.hostName)
        object["hostName"] = *host.hostName;
    if (host.user)
        object["user"] = *host.user;
    if (host.port)
        object["port"] = *host.port;
    if (host.proxyJump)
        object["proxyJump"] = *host.proxyJump;
    if (host.forwardAgent)
        object["forwardAgent"] = *host.forwardAgent;
    return object;
}

json::JsonResult<SSHConfigHost> sshConfigHostFromJson(const json::Json& object) {
    SSHConfigHost host;
    auto alias = json::textField(object, "alias");
    if (!alias)
        return fail(alias.error());
    host.alias = *alias;
    const auto files = object.find("identityFiles");
    if (files == object.end() || !files->is_array()) {
        return fail(json::JsonError{"\"identityFiles\": expected an array."});
    }
    for (const auto& file : *files) {
        auto text = json::toText(file);
        if (!text)
            return fail(text.error());
        host.identityFiles.push_back(*text);
    }
    // All five are parsed before the first is checked, so with several bad fields the error
    // returned follows the order of the checks, with port last.
    auto hostName = json::optionalField<std::string>(object, "hostName", json::toText);
    auto user = json::optionalField<std::string>(object, "user", json::toText);
    auto proxyJump = json::optionalField<std::string>(object, "proxyJump", json::toText);
    auto forwardAgent = json::optionalField<bool>(object, "forwardAgent", json::toBool);
    auto port = json::optionalField<std::int64_t>(object, "port", json::toInt);
    if (!hostName)
        return fail(hostName.error());
    if (!user)
        return fail(user.error());
    if (!proxyJump)
        return fail(proxyJump.error());
    if (!forwardAgent)
        return fail(forwardAgent.error());
    if (!port)
        return fail(port.error());
    // The outer value is the parse result, *port says whether the field was there and **port is
    // the number. The range is checked in 64 bits, before the cast to int, so 4294967318 is
    // refused instead of possibly narrowing to 22.
    if (*port && (**port < 1 || **port > 65535))
        return fail(json::JsonError{"\"port\": outside 1 to 65535."});
    host.hostName = *hostName;
    host.user = *user;
    host.proxyJump = *proxyJump;
    host.forwardAgent = *forwardAgent;
    if (*port)
        host.port = static_cast<int>(**port);
    return host;
}

} // namespace ravlen
