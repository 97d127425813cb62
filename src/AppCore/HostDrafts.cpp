/*
 * Turns a saved host into form text and a form back into a profile. Fields the profile lacks
 * become empty text on the way in, and empty text becomes an absent value on the way out. The port
 * is parsed first, so its error is reported before any that building the ssh command raises.
 */
#include "AppCore/HostDrafts.h"

#include "AppCore/BlankText.h"
#include "SSHKit/SSHCommandBuilder.h"

#include <charconv>

namespace ravlen::HostDrafts {

namespace {

std::optional<std::string> unlessEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

} // namespace

HostDraft fresh() {
    HostDraft draft;
    draft.isNew = true;
    return draft;
}

HostDraft editing(const SSHHostProfile& profile) {
    HostDraft draft;
    draft.id = profile.id;
    draft.label = profile.label;
    draft.host = profile.host;
    draft.user = profile.user.value_or("");
    draft.port = profile.port ? std::to_string(*profile.port) : "";
    draft.proxyJump = profile.proxyJump.value_or("");
    draft.group = profile.group.value_or("");
    draft.isNew = false;
    return draft;
}

Result<std::optional<std::int64_t>, std::string> port(std::string_view text) {
    const std::string trimmed = BlankText::trimmed(text);
    if (trimmed.empty())
        return std::optional<std::int64_t>();
    // A view into `trimmed`, which has to outlive it.
    std::string_view digits = trimmed;
    // from_chars takes a minus sign but not a plus sign.
    if (digits.front() == '+')
        digits.remove_prefix(1);
    // Catches a lone "+", "++5" and "+-5"; without the last test, from_chars would read "+-5" as
    // -5.
    if (digits.empty() || digits.front() == '+' || (digits.front() == '-' && trimmed.front() == '+'))
        return fail(std::string(portNotANumber));
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // "22x" stops before the end and a number beyond 64 bits sets the error, so both are refused;
    // "-5" passes here.
    if (error != std::errc() || end != digits.data() + digits.size())
        return fail(std::string(portNotANumber));
    return std::optional(value);
}

Result<SSHHostProfile, std::string> profile(const HostDraft& draft) {
    auto parsedPort = port(draft.port);
    if (!parsedPort)
        return fail(parsedPort.error());
    SSHHostProfile made;
    made.id = draft.id;
    made.label = draft.label.empty() ? draft.host : draft.label;
    made.host = BlankText::trimmed(draft.host);
    made.user = unlessEmpty(draft.user);
    made.port = *parsedPort;
    made.proxyJump = unlessEmpty(draft.proxyJump);
    made.group = unlessEmpty(draft.group);
    made.isFavorite = false;
    made.source = SSHHostProfile::Source::manual;
    // Built only to learn whether ssh can be called with these values; the command itself is
    // dropped.
    auto command = SSHCommandBuilder::sshCommand(made);
    if (!command)
        return fail(command.error().description());
    return made;
}

} // namespace ravlen::HostDrafts
