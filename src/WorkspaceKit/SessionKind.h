#pragma once
// What a pane runs: a local shell, an ssh connection to a host profile, or one command line.

#include "Support/Json.h"
#include "Support/Result.h"
#include "Support/Uuid.h"
#include "WorkspaceKit/DecodingError.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace ravlen {

struct SessionKind {
    struct LocalShell {
        std::optional<std::string> path; // absent: the shell of the settings
        bool operator==(const LocalShell&) const = default;
    };
    struct Ssh {
        std::string hostAlias;
        // The saved host the pane was opened from, which may share its alias with other saved hosts;
        // absent for a pane opened by its alias alone, which goes to the first host of that name.
        std::optional<Uuid> hostID;
        bool operator==(const Ssh&) const = default;
    };
    struct Command {
        std::string line; // run through the shell
        bool operator==(const Command&) const = default;
    };

    std::variant<LocalShell, Ssh, Command> value;

    static SessionKind localShell(std::optional<std::string> path = std::nullopt) {
        return {LocalShell{std::move(path)}};
    }
    static SessionKind ssh(std::string hostAlias, std::optional<Uuid> hostID = std::nullopt) {
        return {Ssh{std::move(hostAlias), hostID}};
    }
    static SessionKind command(std::string line) { return {Command{std::move(line)}}; }

    bool operator==(const SessionKind&) const = default;

    // {"localShell": {"path"?}}, {"ssh": {"hostAlias", "hostID"?}} or {"command": {"line"}}. A "hostID"
    // that is not a UUID is read as none, so the pane goes to its alias as one without it does.
    json::Json toJson() const;
    static Result<SessionKind, DecodingError> fromJson(const json::Json& value);
};

} // namespace ravlen

template <> struct std::hash<ravlen::SessionKind> {
    std::size_t operator()(const ravlen::SessionKind& kind) const noexcept;
};
