#pragma once
// The analyser's working types, shared between the analyser and its per-command rules.

#include "AIAssistant/RiskAssessment.h"
#include "AIAssistant/ShellLexer.h"

#include <map>
#include <set>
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
    Words outputTargets; // the files its output redirections write
    Words hereStrings;   // the texts given with "<<<", which become the command's standard input
    bool writesToSocket = false;
};

// Shared by the commands of one analysed line.
struct LineState {
    bool sawDownloader = false;
    bool readSensitiveData = false;
    // Plain assignments made by earlier commands, with their values as far as they are known.
    std::map<std::string, std::string, std::less<>> variables;
    // The names (last path component) of the files downloaded earlier in the line.
    std::set<std::string, std::less<>> fetchedFiles;
};

void analyzeLine(std::string_view line, int depth, Collector& into);
// What the analyser could not read to the end it never passes as read: the finding asks for the
// same typed confirmation as a destructive command.
void addUnreadable(Collector& into, std::string explanation);
void analyzeCommand(const Words& words, const CommandContext& context, LineState& state, int depth,
                    Collector& into);

// The command name a word runs: its last path component in lower case.
std::string commandName(const std::string& word);
bool isInterpreter(const std::string& name);
// Text fed to an interpreter: destructive once something was downloaded earlier in the line.
void addPipedIntoInterpreter(const std::string& name, const LineState& state, Collector& into);
// Running a file that was downloaded earlier in the line is running downloaded code.
void addFetchedCodeRun(Collector& into);
// Whether `path` names a file downloaded earlier in the line.
bool isFetchedFile(const LineState& state, std::string_view path);

// Pieces of these texts that name a downloader mean running code fetched from the network.
// Returns whether they did.
bool checkDownloadIn(const Words& texts, Collector& into);

// A word that holds a parameter expansion or a command substitution.
bool hasExpansion(std::string_view word);
// The word with each "$NAME" or "${NAME}" of a variable assigned earlier in the line replaced by
// its value; other expansions stay as written.
std::string expandKnownVariables(std::string_view word, const LineState& state);
// Whether a variable assigned earlier in the line has this value.
bool isKnownValue(const LineState& state, std::string_view word);
// A command made only of assignments sets them for the rest of the line.
void recordAssignments(const Words& words, LineState& state);
// A command word that stays an expansion: at least a caution, held like a destructive command when
// its arguments would destroy data for the commands that take them.
void analyzeUnknownCommand(const std::string& word, const Words& args, Collector& into);

// The per-command rules; the analyser calls them once wrappers and interpreters are looked through.
void applyCommandRule(const std::string& name, const Words& args, const CommandContext& context,
                      LineState& state, int depth, Collector& into);
// The inline program of a language interpreter (python -c, perl -e and the like): the shell
// commands it runs and the directory trees it deletes.
void analyzeInlineProgram(const std::string& interpreter, std::string_view program, int depth,
                          Collector& into);
// The programs of awk and its variants: the shell commands they run through system() and pipes.
void analyzeAwk(const std::string& name, const Words& args, const CommandContext& context, LineState& state,
                int depth, Collector& into);
// Damage done without deleting: files emptied, resized or rewritten in place, system folders moved
// away, and a user's scheduled jobs or keyring items removed as a whole. Returns whether the name
// belongs to these rules.
bool analyzeFileDamage(const std::string& name, const Words& args, Collector& into);
// mv with a system or home location among what it moves.
void analyzeMoveAway(const Words& args, Collector& into);
// A deletion operand that holds stored keys or keyring items.
bool isStoredSecret(std::string_view path);
// The files a downloader writes, by the names they get.
Words downloadedFiles(const std::string& name, const Words& args, const Words& outputTargets);
// Recursive (or tree-wide, as find applies a command to every file it finds) owner and mode changes.
void analyzePermissions(const Words& args, bool treeWide, Collector& into);
// Partitioning, formatting, discarding and volume removal, and copies onto a disk device.
// Returns whether the name belongs to these rules.
bool analyzeStorage(const std::string& name, const Words& args, Collector& into);
// cp and shred with a disk device as their target.
void analyzeDiskTargets(const std::string& name, const Words& args, Collector& into);
// Returns whether an output redirection goes to a network socket.
bool analyzeRedirects(const ShellCommand& command, Collector& into);

bool isHarmlessDevice(std::string_view path);
bool isRootLike(std::string_view path);
// A whole-tree target, the home folder or anything below it, or a system path.
bool isHomeRootOrSystemPath(std::string_view path);
bool isRemoteSpec(std::string_view argument);
bool isSensitiveCommand(const std::string& name, const Words& args);
bool isEnvironmentDump(const std::string& name, const Words& args);
Words withoutIdentityOptions(const std::string& name, const Words& args);

} // namespace ravlen::risk
