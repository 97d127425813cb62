#pragma once
// The analyser's working types, shared between the analyser and its per-command rules.

#include "AIAssistant/RiskAssessment.h"
#include "AIAssistant/ShellLexer.h"

#include <string>
#include <string_view>
#include <vector>

namespace ravlen::risk {

using Words = std::vector<std::string>;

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
    bool writesToSocket = false;
};

// Shared by the commands of one analysed line.
struct LineState {
    bool sawDownloader = false;
    bool readSensitiveData = false;
};

void analyzeLine(std::string_view line, int depth, Collector& into);
void analyzeCommand(const Words& words, const CommandContext& context, LineState& state, int depth,
                    Collector& into);

// The per-command rules; the analyser calls them once wrappers and interpreters are looked through.
void applyCommandRule(const std::string& name, const Words& args, const CommandContext& context,
                      LineState& state, int depth, Collector& into);
// Returns whether an output redirection goes to a network socket.
bool analyzeRedirects(const ShellCommand& command, Collector& into);

bool isHarmlessDevice(std::string_view path);
bool isRootLike(std::string_view path);
bool isRemoteSpec(std::string_view argument);
bool isSensitiveCommand(const std::string& name, const Words& args);
bool isEnvironmentDump(const std::string& name, const Words& args);
Words withoutIdentityOptions(const std::string& name, const Words& args);

} // namespace ravlen::risk
