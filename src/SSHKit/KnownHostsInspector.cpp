/*
 * Asks ssh-keygen whether a host is recorded and reduces its exit status and printed text to one
 * of three answers. Arguments are built and checked first, so a refused host, port or file starts
 * no process. The runner is supplied from outside, and the system one wraps the bounded process
 * run and flattens its result to a status and two sanitized texts.
 */
#include "SSHKit/KnownHostsInspector.h"

#include "SSHKit/SSHCommandBuilder.h"
#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

namespace ravlen {

Result<SSHProcessResult, ProcessRunError> SystemProcessRunner::run(const std::string& executable,
                                                                   const std::vector<std::string>& arguments,
                                                                   std::stop_token stop) const {
    ProcessRequest request;
    request.executable = executable;
    request.arguments = arguments;
    request.timeout = std::chrono::seconds(10);
    request.maxOutputBytes = 1 << 20;
    auto output = runProcess(request, std::move(stop));
    if (!output)
        return fail(output.error());
    // A timed-out run becomes -1, so status() can't take whatever the killed child left for 0
    // (found) or 1 (not found).
    return SSHProcessResult{output->timedOut ? -1 : output->exitStatus,
                            utf8::sanitized(output->standardOutput), utf8::sanitized(output->standardError)};
}

std::optional<std::vector<std::string>>
KnownHostsInspector::arguments(std::string_view host, std::optional<std::int64_t> port) const {
    if (!SSHCommandBuilder::validateHost(host))
        return std::nullopt;
    std::string hostArgument(host);
    // Port 22 and an absent port both search for the bare name, while another port uses the
    // bracketed form: example.org with 2222 becomes [example.org]:2222. Port 0 or 65536 yields
    // nothing.
    if (port && *port != 22) {
        if (*port < 1 || *port > 65535)
            return std::nullopt;
        hostArgument = "[" + hostArgument + "]:" + std::to_string(*port);
    }
    std::vector<std::string> arguments{"-F", hostArgument};
    if (knownHostsFile) {
        if (knownHostsFile->empty() || knownHostsFile->front() == '-')
            return std::nullopt;
        arguments.insert(arguments.end(), {"-f", *knownHostsFile});
    }
    return arguments;
}

namespace {

// A found host shows as a "# Host ... found" comment followed by the key line itself.
bool holdsAKeyLine(std::string_view output) {
    std::u32string line;
    const auto isKeyLine = [](const std::u32string& text) {
        if (text.empty() || text.front() == U'#')
            return false;
        for (char32_t c : text) {
            if (!unicode::isWhiteSpace(c))
                return true;
        }
        return false;
    };
    // Lines are gathered as decoded characters, and the first key line ends the search. A comment
    // line followed by "example.org ssh-ed25519 AAAA" gives true; the comment alone gives false.
    for (char32_t c : utf8::decode(output)) {
        if (unicode::isLineBreak(c)) {
            if (isKeyLine(line))
                return true;
            line.clear();
        } else {
            line.push_back(c);
        }
    }
    // The last line may have no line break after it, so it is judged here.
    return isKeyLine(line);
}

} // namespace

KnownHostStatus KnownHostsInspector::status(std::string_view host, std::optional<std::int64_t> port,
                                            std::stop_token stop) const {
    const auto vector = arguments(host, port);
    if (!vector || !runner)
        return KnownHostStatus::indeterminate;
    auto result = runner->run(std::string(sshKeygenPath), *vector, std::move(stop));
    if (!result)
        return KnownHostStatus::indeterminate;
    switch (result->exitStatus) {
    case 0:
        // Exit status 0 isn't enough by itself: without a key line in the output the answer stays
        // indeterminate.
        return holdsAKeyLine(result->standardOutput) ? KnownHostStatus::known
                                                     : KnownHostStatus::indeterminate;
    case 1:
        return KnownHostStatus::unknown;
    default:
        // A known-hosts file that doesn't exist can't record the host, so that message counts as
        // unknown.
        return result->standardError.find("No such file or directory") != std::string::npos
                   ? KnownHostStatus::unknown
                   : KnownHostStatus::indeterminate;
    }
}

} // namespace ravlen
