#include "AIAssistant/SecretRedactor.h"

#include "Support/Utf8.h"

#include <array>
#include <cstdlib>

namespace ravlen {
namespace {

struct Rule {
    SecretKind kind;
    Regex regex;
    bool keepsFirstGroup; // the template is "$1" followed by the marker
};

// Refuses a value that an earlier rule already replaced by its marker.
#define NOT_MASKED "(?![\"']?\\[REDACTED)"

struct RuleSource {
    SecretKind kind;
    const char* pattern;
    bool keepsFirstGroup;
};

// Patterns whose match would begin inside a long run of the characters they start with begin only
// where such a run begins (a look-behind, or \K after the run's leading part), so the work stays
// linear in the text's length; the matches are the same as without that anchoring.
// clang-format off
const RuleSource ruleSources[] = {
    {SecretKind::privateKeyBlock,
     "-----BEGIN [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----[\\s\\S]*?"
     "(?:-----END [A-Z0-9 ]*PRIVATE KEY(?: BLOCK)?-----|\\z)", false},
    {SecretKind::urlCredentials,
     "(?<![A-Za-z0-9+.\\-])[0-9+.\\-]*+\\K([A-Za-z][A-Za-z0-9+.\\-]*+://)[^\\s/:@]++:[^\\s/@]++(?=@)", true},
    {SecretKind::authorizationHeader,
     "((?i:proxy-)?(?i:authorization)[\"']?\\s*[:=]\\s*[\"']?(?i:bearer|basic|token|digest|negotiate)\\s+)"
     "[^\\s\"']+", true},
    {SecretKind::authorizationHeader, "(\\b(?i:bearer)\\s+)" NOT_MASKED "[A-Za-z0-9._~+/=\\-]{16,}", true},
    {SecretKind::authorizationHeader, "((?:^|\\s)(?:-u|--user)[ =])" NOT_MASKED "[^\\s:\"']+:[^\\s\"']+", true},
    {SecretKind::anthropicAPIKey, "\\bsk-ant-[A-Za-z0-9_\\-]{8,}", false},
    {SecretKind::openAIAPIKey, "\\bsk-(?:proj-|svcacct-|admin-)?[A-Za-z0-9_\\-]{16,}", false},
    {SecretKind::awsAccessKeyID, "\\b(?:AKIA|ASIA|AGPA|AIDA|AROA|AIPA|ANPA|ANVA)[A-Z0-9]{16}\\b", false},
    {SecretKind::awsSecretKey,
     "((?i:aws_?secret_?access_?key|aws_?session_?token|secret_?access_?key)[\"']?\\s*[:=]\\s*[\"']?)"
     NOT_MASKED "[A-Za-z0-9/+=]{16,}", true},
    {SecretKind::githubToken,
     "\\b(?:(?:ghp|gho|ghu|ghs|ghr)_[A-Za-z0-9]{20,}|github_pat_[A-Za-z0-9_]{20,})", false},
    {SecretKind::slackToken, "\\b(?:xox[abeoprs]-|xapp-)[A-Za-z0-9\\-]{10,}", false},
    {SecretKind::slackToken, "https://hooks\\.slack\\.com/services/[A-Za-z0-9/_\\-]+", false},
    {SecretKind::jsonWebToken, "\\beyJ[A-Za-z0-9_\\-]{5,}\\.eyJ[A-Za-z0-9_\\-]{5,}\\.[A-Za-z0-9_\\-]*", false},
    {SecretKind::otherToken,
     "\\b(?:AIza[A-Za-z0-9_\\-]{35}|(?:sk|rk)_(?:live|test)_[A-Za-z0-9]{16,}|npm_[A-Za-z0-9]{36}"
     "|glpat-[A-Za-z0-9_\\-]{20,})", false},
    {SecretKind::genericAssignment,
     "(?<![A-Za-z0-9_.\\-])((?i:[A-Za-z0-9_.\\-]*(?:password|passwd|passphrase|pwd|secret|token(?!s|ize)"
     "|api[_\\-]?key|access[_\\-]?key|private[_\\-]?key|credentials?)[A-Za-z0-9_.\\-]*)[\"']?\\s*[:=]\\s*)"
     NOT_MASKED "(?:\"[^\"\\n]*\"|'[^'\\n]*'|[^\\s\"',;&|)]+)", true},
    {SecretKind::genericAssignment,
     "((?:^|\\s)--?(?i:password|passwd|passphrase|token|secret|api-key|apikey)\\s+)" NOT_MASKED "(?!-)\\S+", true},
};
// clang-format on

const std::vector<Rule>& rules() {
    // Built once, on first use, even when several threads ask at the same time.
    static const std::vector<Rule> table = [] {
        std::vector<Rule> built;
        for (const auto& source : ruleSources) {
            auto regex = Regex::compile(source.pattern);
            if (!regex) {
                // The patterns are constants; one that does not compile is a programming error.
                std::abort();
            }
            built.push_back({source.kind, std::move(*regex), source.keepsFirstGroup});
        }
        return built;
    }();
    return table;
}

void record(std::vector<RedactionFinding>& findings, SecretKind kind, int count) {
    if (count <= 0) {
        return;
    }
    for (auto& finding : findings) {
        if (finding.kind == kind) {
            finding.count += count;
            return;
        }
    }
    findings.push_back({kind, count});
}

} // namespace

json::Json RedactionFinding::toJson() const {
    return json::Json{{"kind", caseText(kind)}, {"count", count}};
}

json::JsonResult<RedactionFinding> RedactionFinding::fromJson(const json::Json& value) {
    auto kindText = json::textField(value, "kind");
    if (!kindText) {
        return fail(kindText.error());
    }
    const auto kind = caseFromText<SecretKind>(*kindText);
    if (!kind) {
        return fail(json::JsonError{"kind: unknown secret kind"});
    }
    auto count = json::intField(value, "count");
    if (!count) {
        return fail(count.error());
    }
    return RedactionFinding{*kind, static_cast<int>(*count)};
}

int RedactionResult::totalCount() const {
    int total = 0;
    for (const auto& finding : findings) {
        total += finding.count;
    }
    return total;
}

SecretRedactor::SecretRedactor(std::vector<SecretValue> additionalSecrets) {
    for (auto& secret : additionalSecrets) {
        if (utf8::graphemeClusters(secret.reveal()).size() > 5) {
            additionalSecrets_.push_back(std::move(secret));
        }
    }
}

std::string SecretRedactor::marker(SecretKind kind) {
    return "[REDACTED:" + std::string(caseText(kind)) + "]";
}

Result<RedactionResult, RedactionError> SecretRedactor::redact(std::string_view input) const {
    // Malformed bytes become U+FFFD first: the rules read UTF-8, and the text goes on as UTF-8.
    RedactionResult result{utf8::sanitized(input), {}};

    int knownCount = 0;
    const std::string knownMarker = marker(SecretKind::knownSecret);
    for (const auto& secret : additionalSecrets_) {
        const std::string& value = secret.reveal();
        std::string replaced;
        std::size_t copied = 0;
        for (std::size_t found = result.text.find(value); found != std::string::npos;
             found = result.text.find(value, found + value.size())) {
            replaced.append(result.text, copied, found - copied);
            replaced += knownMarker;
            copied = found + value.size();
            ++knownCount;
        }
        if (copied > 0) {
            replaced.append(result.text, copied);
            result.text = std::move(replaced);
        }
    }
    record(result.findings, SecretKind::knownSecret, knownCount);

    for (const auto& rule : rules()) {
        auto matches = rule.regex.findAll(result.text);
        if (!matches) {
            return fail(RedactionError{matches.error()});
        }
        if (matches->empty()) {
            continue;
        }
        const std::string ruleMarker = marker(rule.kind);
        std::string replaced;
        replaced.reserve(result.text.size());
        std::size_t copied = 0;
        for (const auto& match : *matches) {
            replaced.append(result.text, copied, match.begin - copied);
            if (rule.keepsFirstGroup) {
                replaced += match.group(result.text, 1);
            }
            replaced += ruleMarker;
            copied = match.end;
        }
        replaced.append(result.text, copied);
        result.text = std::move(replaced);
        record(result.findings, rule.kind, static_cast<int>(matches->size()));
    }
    return result;
}

} // namespace ravlen
