#pragma once
// The analyser's working types, shared between the analyser and its per-command rules.

#include "AIAssistant/RiskAssessment.h"
#include "AIAssistant/ShellLexer.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravlen::risk {

using Words = std::vector<std::string>;

// How the analysed tools tell options from operands: a word that starts with "-" is an option ("-"
// itself too), and one that starts with a single "-" is a group of short options.
bool isOption(std::string_view arg);
bool isShortOption(std::string_view arg);
// A group of short options that holds one of `letters`.
bool isShortOptionWith(std::string_view arg, std::string_view letters);
// The first word from `from` on that is no option, or the end.
Words::const_iterator firstNonOption(const Words& args, std::size_t from = 0);

class Collector {
public:
    // One finding per reason: a stronger level replaces the earlier one in place, the first
    // explanation wins among equals.
    void add(RiskReason reason, RiskLevel level, std::string explanation);
    const std::vector<RiskFinding>& findings() const { return findings_; }

private:
    std::vector<RiskFinding> findings_;
};

struct CommandContext {
    bool pipedInput = false;
    Words substitutions; // of the words, then of the redirect targets
    Words redirectTargets;
    Words hereStrings; // the texts given with "<<<", which become the command's standard input
    bool writesToSocket = false;
};

// Shared by the commands of one analysed line.
struct LineState {
    bool sawDownloader = false;
    bool readSensitiveData = false;
};

void analyzeLine(std::string_view line, int depth, Collector& into);
// What the analyser could not read to the end it never passes as read: the finding asks for the
// same typed confirmation as a destructive command.
void addUnreadable(Collector& into, std::string explanation);
void analyzeCommand(const Words& words, const CommandContext& context, LineState& state, int depth,
                    Collector& into);

// The per-command rules; the analyser calls them once wrappers and interpreters are looked through.
void applyCommandRule(const std::string& name, const Words& args, const CommandContext& context,
                      LineState& state, int depth, Collector& into);
// The inline program of a language interpreter (python -c, perl -e and the like): the shell
// commands it runs and the directory trees it deletes.
void analyzeInlineProgram(const std::string& interpreter, std::string_view program, int depth,
                          Collector& into);
// Partitioning, formatting, discarding and volume removal, and copies onto a disk device.
// Returns whether the name belongs to these rules.
bool analyzeStorage(const std::string& name, const Words& args, Collector& into);
// cp and shred with a disk device as their target.
void analyzeDiskTargets(const std::string& name, const Words& args, Collector& into);
// Returns whether an output redirection goes to a network socket.
bool analyzeRedirects(const ShellCommand& command, Collector& into);

bool isHarmlessDevice(std::string_view path);
bool isRootLike(std::string_view path);
bool isRemoteSpec(std::string_view argument);
bool isSensitiveCommand(const std::string& name, const Words& args);
bool isEnvironmentDump(const std::string& name, const Words& args);
Words withoutIdentityOptions(const std::string& name, const Words& args);

} // namespace ravlen::risk
