#include "GitKit/GitConfigPolicy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace ravlen::gitconfig {
namespace {

template <std::size_t size>
bool among(const std::array<std::string_view, size>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

struct KeyParts {
    std::string_view section;    // lower case
    std::string_view subsection; // as written; empty when there is none
    std::string_view variable;   // lower case
    bool hasSubsection = false;
};

KeyParts partsOf(std::string_view key) {
    const auto firstDot = key.find('.');
    const auto lastDot = key.rfind('.');
    KeyParts parts{key.substr(0, firstDot), {}, key.substr(lastDot + 1), firstDot != lastDot};
    if (parts.hasSubsection)
        parts.subsection = key.substr(firstDot + 1, lastDot - firstDot - 1);
    return parts;
}

// Whether git may start what the value names: a command, a program, a helper, a hook, a pager,
// an editor. Judged by the shape of the name, so that keys added to git later are caught too.
bool namesAProgram(std::string_view wholeKey, const KeyParts& key) {
    static constexpr std::array<std::string_view, 7> endings{"command", "cmd",    "program", "helper",
                                                             "hook",    "editor", "pager"};
    static constexpr std::array<std::string_view, 13> variables{
        "clean",      "smudge",    "process", "textconv",   "external",    "fsmonitor", "askpass",
        "difffilter", "hookspath", "driver",  "uploadpack", "receivepack", "gitproxy"};
    if (wholeKey == "color.pager") // whether the pager gets colours
        return false;
    if (key.section == "pager" || key.section == "alias")
        return true;
    return among(variables, key.variable) ||
           std::any_of(endings.begin(), endings.end(), [&](auto end) { return key.variable.ends_with(end); });
}

enum class Treatment {
    neutralised,   // switched off by entries handed to git
    switchedOff,   // the runner's fixed options already keep git from starting it
    unusedByReads, // only commands outside the read-only allowlist start it
    refused,
};

Treatment treatmentOf(const KeyParts& key) {
    // Filter drivers run under status and diff; empty commands make git skip them. Hooks defined in
    // the configuration (git 2.54 and later) run beside the hooks folder's, whatever core.hooksPath
    // says; each one named is switched off by name.
    if (key.section == "filter" || key.section == "hook")
        return Treatment::neutralised;
    // --no-pager and a standard output that is no terminal; core.fsmonitor=false, the hooks folder
    // and the signing programs on the command line; --no-ext-diff and --no-textconv on every command
    // that makes patches, and status makes none.
    if (key.section == "pager" || key.section == "gpg" || key.section == "diff")
        return Treatment::switchedOff;
    if (key.section == "core" && !key.hasSubsection &&
        among(std::array<std::string_view, 3>{"pager", "fsmonitor", "hookspath"}, key.variable)) {
        return Treatment::switchedOff;
    }
    // Editors, merge and mail tools: the allowlist starts none of the commands that use them, and
    // an alias never replaces a command git has built in. Transports (remotes, ssh, credentials)
    // are used by a partial clone's fetch of a missing object too, but the runner's environment
    // allows git no transport at all.
    static constexpr std::array<std::string_view, 20> unusedSections{
        "alias",    "credential", "difftool",    "mergetool",  "merge",   "sendemail", "imap",
        "instaweb", "web",        "browser",     "guitool",    "gui",     "man",       "remote",
        "sequence", "trailer",    "interactive", "uploadpack", "receive", "url"};
    if (among(unusedSections, key.section))
        return Treatment::unusedByReads;
    static constexpr std::array<std::string_view, 5> unusedCoreVariables{"editor", "askpass", "sshcommand",
                                                                         "gitproxy", "alternaterefscommand"};
    if (key.section == "core" && !key.hasSubsection && among(unusedCoreVariables, key.variable))
        return Treatment::unusedByReads;
    return Treatment::refused;
}

// A key the user or the system set in a section git does not know: no command of git's reads it, so none
// of the read-only queries can start what it names. The repository's own files are refused all the same:
// what they set is not the user's choice.
bool isLeftToGit(const ListedEntry& entry, const KeyParts& key, const KnownSections& known) {
    if ((entry.scope != "global" && entry.scope != "system") || !known)
        return false;
    const std::set<std::string>* sections = known();
    return sections && !sections->contains(std::string(key.section));
}

} // namespace

std::optional<std::set<std::string>> sectionsFromHelp(std::string_view help) {
    std::set<std::string> sections;
    while (!help.empty()) {
        const auto end = help.find('\n');
        const std::string_view line = help.substr(0, end);
        help.remove_prefix(end == std::string_view::npos ? help.size() : end + 1);
        // A key is one word with a dot; the closing hint and anything else are not.
        const auto dot = line.find('.');
        if (dot == 0 || dot == std::string_view::npos ||
            line.find_first_of(" \t\r") != std::string_view::npos)
            continue;
        std::string section(line.substr(0, dot));
        for (char& c : section)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        sections.insert(std::move(section));
    }
    if (sections.empty())
        return std::nullopt;
    return sections;
}

std::string fileOwner(std::string_view scope) {
    if (scope == "global")
        return "your";
    if (scope == "system")
        return "the system's";
    return "the repository's";
}

Result<Overrides, std::string> judge(const std::vector<ListedEntry>& entries, const KnownSections& known) {
    std::set<std::string> drivers;
    std::set<std::string> hooks;
    for (const auto& entry : entries) {
        // Only the runner itself sets entries on git's command line.
        if (entry.scope == "command")
            continue;
        const KeyParts key = partsOf(entry.key);
        if (key.section == "filter" && key.hasSubsection)
            drivers.emplace(key.subsection);
        // Every name the listing sets anything under, not only a command: a later git may name
        // one in a way this does not know.
        if (key.section == "hook" && key.hasSubsection)
            hooks.emplace(key.subsection);
        if (!namesAProgram(entry.key, key))
            continue;
        if (treatmentOf(key) != Treatment::refused || isLeftToGit(entry, key, known))
            continue;
        const std::string where(originFile(entry.origin).value_or(entry.origin));
        return fail(fileOwner(entry.scope) + " file " + where + " sets " + entry.key +
                    ", which starts a program");
    }
    Overrides overrides = neutralisingEntries(std::vector<std::string>(drivers.begin(), drivers.end()));
    for (const auto& name : hooks) {
        // git runs a hook of the configuration on its events while it is enabled; an empty event
        // also clears every event given to it before.
        overrides.emplace_back("hook." + name + ".enabled", "false");
        overrides.emplace_back("hook." + name + ".event", "");
    }
    return overrides;
}

Overrides neutralisingEntries(const std::vector<std::string>& drivers) {
    Overrides entries;
    for (const auto& name : drivers) {
        // Empty commands make git skip the driver; required=false keeps it from failing the
        // command over the skipped filter.
        for (const char* key : {"clean", "smudge", "process"})
            entries.emplace_back("filter." + name + "." + key, "");
        entries.emplace_back("filter." + name + ".required", "false");
    }
    return entries;
}

} // namespace ravlen::gitconfig
