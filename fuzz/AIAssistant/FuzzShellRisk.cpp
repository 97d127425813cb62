// libFuzzer target over the shell lexer and the command risk analyser: any line, single- or
// multi-host. Both give the same answer each time (the analyser keeps no state), the level is the
// strongest finding's on one host and never lower on several, and nesting stops at the analyser's
// depth limits (a stall fails the run through libFuzzer's per-input timeout).

#include "AIAssistant/CommandRiskAnalyzer.h"
#include "AIAssistant/ShellLexer.h"
#include "common/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace ravlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool multiHost = (data[0] & 1) != 0;
    const std::string_view line = fuzz::text(data + 1, size - 1);

    const ShellLexResult lexed = lexShellLine(line);
    FUZZ_CHECK(lexShellLine(line) == lexed, "the lexer gives the same result twice");

    const RiskAssessment first = CommandRiskAnalyzer::assess(line, multiHost);
    const RiskAssessment second = CommandRiskAnalyzer::assess(line, multiHost);
    FUZZ_CHECK(first == second, "the same line gets the same rating twice");
    FUZZ_CHECK(CommandRiskAnalyzer::level(line, multiHost) == first.level, "level() agrees with assess()");
    RiskLevel strongest = RiskLevel::safe;
    for (const RiskFinding& finding : CommandRiskAnalyzer::assess(line, false).findings) {
        strongest = std::max(strongest, finding.level);
    }
    FUZZ_CHECK(first.level >= strongest, "the level is at least the strongest finding's");
    FUZZ_CHECK(multiHost || first.level == strongest, "on one host the level is the strongest finding's");
    return 0;
}
