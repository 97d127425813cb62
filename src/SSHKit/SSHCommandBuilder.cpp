/*
 * Builds ssh and sftp argument vectors from a host profile, refusing the whole command at the
 * first bad part. Both public builders go through one assembly step that differs only in program
 * path, port flag and the way the user is passed. The host, user and jump-host checks share one
 * character check with a different set of extra characters for each field, and client options are
 * looked up in a fixed table that also supplies their output spelling. The rest quotes a command
 * as a shell line and converts options and commands to and from JSON.
 */
#include "SSHKit/SSHCommandBuilder.h"

#include "Support/Utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace ravlen {
namespace SSHCommandBuilder {
namespace {

using Field = SSHCommandError::Field;

bool isAsciiAlphanumeric(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

bool isAsciiDigits(std::string_view text) {
    // True for empty text as well, so callers test for emptiness themselves.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The common check: not empty, no leading dash, only ASCII letters, digits and `extra`.
// Every Unicode scalar is judged, so a non-ASCII letter can never pass as its bytes.
Checked validate(std::string_view value, Field field, std::string_view extra) {
    if (value.empty())
        return fail(SSHCommandError::emptyValue(field));
    if (value.front() == '-')
        return fail(SSHCommandError::leadingDash(field));
    for (std::size_t offset = 0; offset < value.size();) {
        const char32_t scalar = utf8::decodeNext(value, offset);
        // The range test must come before the cast: U+012E cut down to one byte is 0x2E, a dot,
        // and would otherwise pass as an allowed character.
        const bool extraCharacter =
            scalar < 0x80 && extra.find(static_cast<char>(scalar)) != std::string_view::npos;
        if (!isAsciiAlphanumeric(scalar) && !extraCharacter)
            return fail(SSHCommandError::invalidCharacters(field));
    }
    return Ok{};
}

// A port written in a jump host: 1 to 9 ASCII digits, then the 1 to 65535 range.
Checked validateJumpPort(std::string_view text) {
    // Nine digits always fit the 64-bit number, so the conversion below can't overflow and its
    // result needs no check. "70000" passes here and is refused by validatePort as out of range.
    if (text.empty() || text.size() > 9 || !isAsciiDigits(text)) {
        return fail(SSHCommandError::invalidCharacters(Field::proxyJump));
    }
    std::int64_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return validatePort(number);
}

// Returns views into the caller's text, which must outlive them. There is at least one part, even
// for empty text, and "a,,b" gives "a", "" and "b", so an empty hop reaches validation instead of
// vanishing.
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

Checked validateHop(std::string_view hop) {
    std::string_view rest = hop;
    // Splits at the last @ because a user name may hold one itself: "a@b@host" is user "a@b" on
    // "host". An empty user, as in "@host", is refused.
    if (const std::size_t at = hop.rfind('@'); at != std::string_view::npos) {
        if (auto user = validate(hop.substr(0, at), Field::proxyJump, "._-+@"); !user)
            return user;
        rest = hop.substr(at + 1);
    }
    // Brackets let an address contain colons without confusion with the port: "[::1]:2222" gives
    // host "::1" and port text "2222". After the closing bracket only nothing or a colon with a
    // port may follow.
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return fail(SSHCommandError::invalidCharacters(Field::proxyJump));
        if (auto host = validate(rest.substr(1, close - 1), Field::proxyJump, "._-:"); !host)
            return host;
        const std::string_view after = rest.substr(close + 1);
        if (after.empty())
            return Ok{};
        if (after.front() != ':')
            return fail(SSHCommandError::invalidCharacters(Field::proxyJump));
        return validateJumpPort(after.substr(1));
    }
    // Without brackets a single colon separates the port, so "::1" splits into three parts and is
    // refused. "host:" gives an empty second part, which validateJumpPort refuses.
    const auto parts = splitKeepingEmpty(rest, ':');
    if (parts.size() > 2)
        return fail(SSHCommandError::invalidCharacters(Field::proxyJump));
    if (auto host = validate(parts.front(), Field::proxyJump, "._-"); !host)
        return host;
    return parts.size() == 2 ? validateJumpPort(parts[1]) : Checked(Ok{});
}

// A rule with an empty value list is an integer rule. The default range 0 to -1 admits no number,
// so an integer rule has to state its own bounds.
struct OptionRule {
    std::string_view lowered;
    std::string_view canonical;
    std::int64_t minimum = 0; // integer rules
    std::int64_t maximum = -1;
    std::vector<std::string_view> values; // value-list rules
};

// The first column must be lower case because it is compared with the lowercased key. Validation
// reads this table and not allowedOptionKeys in the header, so a new option belongs in both.
const std::vector<OptionRule>& optionRules() {
    static const std::vector<OptionRule> rules{
        {"connecttimeout", "ConnectTimeout", 1, 3600, {}},
        {"connectionattempts", "ConnectionAttempts", 1, 10, {}},
        {"serveraliveinterval", "ServerAliveInterval", 0, 3600, {}},
        {"serveralivecountmax", "ServerAliveCountMax", 1, 100, {}},
        {"forwardagent", "ForwardAgent", 0, -1, {"yes", "no"}},
        {"requesttty", "RequestTTY", 0, -1, {"yes", "no", "force", "auto"}},
        {"compression", "Compression", 0, -1, {"yes", "no"}},
        {"tcpkeepalive", "TCPKeepAlive", 0, -1, {"yes", "no"}},
        {"addressfamily", "AddressFamily", 0, -1, {"any", "inet", "inet6"}},
    };
    return rules;
}

bool acceptsValue(const OptionRule& rule, std::string_view lowered) {
    if (!rule.values.empty()) {
        return std::find(rule.values.begin(), rule.values.end(), lowered) != rule.values.end();
    }
    // As with jump ports, the length limit rules out overflow, and signs, spaces and fractions
    // fail the digit test. ConnectTimeout accepts "3600" but not "0" or "3601".
    if (lowered.empty() || lowered.size() > 9 || !isAsciiDigits(lowered))
        return false;
    std::int64_t number = 0;
    std::from_chars(lowered.data(), lowered.data() + lowered.size(), number);
    return number >= rule.minimum && number <= rule.maximum;
}

struct Assembly {
    std::string_view executable;
    std::string_view portFlag;
    bool userAsOption; // sftp has no -l: the user travels as -o User=...
};

Result<SSHCommand, SSHCommandError> assemble(const Assembly& how, const SSHHostProfile& profile,
                                             const std::vector<SSHOption>& extraOptions) {
    // Checked for both profile sources, so a configuration alias must meet the same character
    // rules as a typed host name.
    if (auto host = validateHost(profile.host); !host)
        return fail(host.error());
    SSHCommand command{std::string(how.executable), {}};
    auto& arguments = command.arguments;
    for (const auto& option : extraOptions) {
        auto text = validatedOption(option);
        if (!text)
            return fail(text.error());
        arguments.insert(arguments.end(), {"-o", *text});
    }
    // A configuration profile names an alias; ssh takes its port, user and jump host from the
    // configuration itself.
    if (profile.source == SSHHostProfile::Source::manual) {
        // An absent port, user or jump host adds no argument, leaving the choice to the client. A
        // manual profile for git on example.org, port 2222, gives "-p 2222 -l git -- example.org"
        // for ssh and "-P 2222 -o User=git -- example.org" for sftp.
        if (profile.port) {
            if (auto port = validatePort(*profile.port); !port)
                return fail(port.error());
            arguments.insert(arguments.end(), {std::string(how.portFlag), std::to_string(*profile.port)});
        }
        if (profile.user) {
            if (auto user = validateUser(*profile.user); !user)
                return fail(user.error());
            if (how.userAsOption) {
                arguments.insert(arguments.end(), {"-o", "User=" + *profile.user});
            } else {
                arguments.insert(arguments.end(), {"-l", *profile.user});
            }
        }
        if (profile.proxyJump) {
            if (auto jump = validateProxyJump(*profile.proxyJump); !jump)
                return fail(jump.error());
            arguments.insert(arguments.end(), {"-J", *profile.proxyJump});
        }
    }
    // Must stay last: the client takes nothing after "--" as an option.
    arguments.insert(arguments.end(), {"--", profile.host});
    return command;
}

} // namespace

Checked validateHost(std::string_view host) {
    // The colon admits IPv6 addresses, but brackets are refused, so KnownHostsInspector can add
    // its own around the host without doubling them.
    if (auto common = validate(host, Field::host, "._-:"); !common)
        return common;
    // Only ASCII is left at this point, so bytes equal characters: 255 pass, 256 don't.
    if (host.size() > longestHost)
        return fail(SSHCommandError::invalidCharacters(Field::host));
    return Ok{};
}

Checked validateUser(std::string_view user) {
    // An @ is harmless here because the user travels as its own argument and is never joined to
    // the host.
    return validate(user, Field::user, "._-@+");
}

Checked validatePort(std::int64_t port) {
    if (port < 1 || port > 65535)
        return fail(SSHCommandError::portOutOfRange(port));
    return Ok{};
}

Checked validateProxyJump(std::string_view proxyJump) {
    // This first pass limits the characters of the whole list; the hop checks below then judge its
    // structure. "a,-b" passes here, since only the first character is tested for a dash, and
    // fails as a hop.
    if (auto whole = validate(proxyJump, Field::proxyJump, "._-:@+,[]"); !whole)
        return whole;
    // ssh reads this word as a request for no jump host.
    if (proxyJump == "none")
        return Ok{};
    for (const auto hop : splitKeepingEmpty(proxyJump, ',')) {
        if (auto checked = validateHop(hop); !checked)
            return checked;
    }
    return Ok{};
}

Result<std::string, SSHCommandError> validatedOption(const SSHOption& option) {
    const std::string loweredKey = utf8::lowercased(option.key);
    // Looked up before the table so that a forbidden key gets its own error rather than the
    // general one for unlisted keys.
    if (std::find(forbiddenOptionKeys.begin(), forbiddenOptionKeys.end(), loweredKey) !=
        forbiddenOptionKeys.end()) {
        return fail(SSHCommandError::forbiddenOption(option.key));
    }
    const auto& rules = optionRules();
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const OptionRule& r) { return r.lowered == loweredKey; });
    if (rule == rules.end())
        return fail(SSHCommandError::optionNotAllowed(option.key));
    const std::string loweredValue = utf8::lowercased(option.value);
    if (!acceptsValue(*rule, loweredValue)) {
        return fail(SSHCommandError::invalidOptionValue(std::string(rule->canonical), option.value));
    }
    // The text is made of the table's spelling and the lowercased value, not the typed key:
    // "CONNECTTIMEOUT" with "30" gives "ConnectTimeout=30", and "YES" becomes "yes".
    return std::string(rule->canonical) + "=" + loweredValue;
}

Result<SSHCommand, SSHCommandError> sshCommand(const SSHHostProfile& profile,
                                               const std::vector<SSHOption>& extraOptions) {
    return assemble({sshPath, "-p", false}, profile, extraOptions);
}

Result<SSHCommand, SSHCommandError> sftpCommand(const SSHHostProfile& profile,
                                                const std::vector<SSHOption>& extraOptions) {
    return assemble({sftpPath, "-P", true}, profile, extraOptions);
}

std::string shellQuote(std::string_view text) {
    const auto plain = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
    };
    // Empty text must be quoted, or the argument would disappear from the line; it comes out as
    // two single quotes.
    if (!text.empty() && std::all_of(text.begin(), text.end(), plain))
        return std::string(text);
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // is added and quoting reopens: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

} // namespace SSHCommandBuilder

std::string SSHCommand::displayString() const {
    std::string line = SSHCommandBuilder::shellQuote(executable);
    // Quoting arguments one by one keeps their boundaries, so one containing a space still reads
    // as a single word.
    for (const auto& argument : arguments)
        line += " " + SSHCommandBuilder::shellQuote(argument);
    return line;
}

json::Json toJson(const SSHOption& option) {
    return {{"key", option.key}, {"value", option.value}};
}

// Keeps key and value as typed; the option rules apply later, when validatedOption handles them.
json::JsonResult<SSHOption> sshOptionFromJson(const json::Json& object) {
    auto key = json::textField(object, "key");
    if (!key)
        return fail(key.error());
    auto value = json::textField(object, "value");
    if (!value)
        return fail(value.error());
    return SSHOption{*key, *value};
}

json::Json toJson(const SSHCommand& command) {
    return {{"executable", command.executable}, {"arguments", command.arguments}};
}

json::JsonResult<SSHCommand> sshCommandFromJson(const json::Json& object) {
    auto executable = json::textField(object, "executable");
    if (!executable)
        return fail(executable.error());
    // A value that isn't an object takes the end iterator, so the next test covers it together
    // with a missing key, and stops before dereferencing that iterator.
    const auto arguments = object.is_object() ? object.find("arguments") : object.end();
    if (arguments == object.end() || !arguments->is_array())
        return fail(json::JsonError{"\"arguments\": expected an array."});
    SSHCommand command{*executable, {}};
    for (const auto& argument : *arguments) {
        // One element that isn't text fails the whole command, while an empty array is accepted as
        // no arguments.
        auto text = json::toText(argument);
        if (!text)
            return fail(text.error());
        command.arguments.push_back(*text);
    }
    return command;
}

} // namespace ravlen
