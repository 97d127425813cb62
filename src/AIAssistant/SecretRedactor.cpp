#include "AIAssistant/SecretRedactor.h"

#include "Support/Utf8.h"

#include <array>

namespace ravlen {
namespace {

struct Rule {
    SecretKind kind;
    Regex regex;
    bool keepsFirstGroup; // the template is "$1" followed by the marker
};

// Refuses a value that an earlier rule already replaced by its marker.
#define NOT_MASKED "(?![\"']?\\[REDACTED)"
// The words that make a key or a field name a secret's name, letter case ignored.
#define SECRET_NAME_WORDS                                                                                    \
    "(?:password|passwd|passphrase|pwd|secret|token(?!s|ize)|api[_\\-]?key|access[_\\-]?key"                 \
    "|private[_\\-]?key|credentials?)"
// A URL's scheme and "://", captured, starting only where a run of scheme characters starts.
#define URL_SCHEME "(?<![A-Za-z0-9+.\\-])[0-9+.\\-]*+\\K([A-Za-z][A-Za-z0-9+.\\-]*+://)"
// An option's value as the shell reads it: quoted, or up to the next white space.
#define OPTION_VALUE "(?:'[^'\\n]*'|\"[^\"\\n]*\"|[^\\s'\"]\\S*)"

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
    {SecretKind::urlCredentials, URL_SCHEME "[^\\s/:@]++:[^\\s/@]++(?=@)", true},
    // A password with an empty user name: redis://:password@host.
    {SecretKind::urlCredentials, URL_SCHEME ":[^\\s/@]++(?=@)", true},
    {SecretKind::authorizationHeader,
     "((?i:proxy-)?(?i:authorization)[\"']?\\s*[:=]\\s*[\"']?(?i:bearer|basic|token|digest|negotiate)\\s+)"
     "[^\\s\"']+", true},
    {SecretKind::authorizationHeader, "(\\b(?i:bearer)\\s+)" NOT_MASKED "[A-Za-z0-9._~+/=\\-]{16,}", true},
    {SecretKind::authorizationHeader, "((?:^|\\s)(?:-u|--user)[ =])" NOT_MASKED "[^\\s:\"']+:[^\\s\"']+", true},
    // Session cookies: the whole value of a Cookie or Set-Cookie header that holds name=value pairs.
    {SecretKind::authorizationHeader,
     "((?<![A-Za-z0-9_\\-])(?i:set-cookie|cookie)[\"']?\\s*:\\s*[\"']?)" NOT_MASKED "[^\\s=;,\"']+=[^\\r\\n\"']*",
     true},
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
    // The MySQL clients' password written straight after -p: mysql -u root -pS3cret.
    {SecretKind::genericAssignment,
     "((?<![A-Za-z0-9_.\\-])(?:mysql|mariadb)[A-Za-z0-9_\\-]*\\b[^\\n;&|]*?\\s-p)" NOT_MASKED OPTION_VALUE, true},
    // sshpass -p password, after any of sshpass's own options.
    {SecretKind::genericAssignment,
     "((?<![A-Za-z0-9_.\\-])sshpass(?:\\s+(?:-[fdP]\\s*\\S+|-[^\\sfdPp]\\S*))*\\s+-p\\s*)" NOT_MASKED
     OPTION_VALUE, true},
    // OpenSSL's pass phrase arguments in their literal form: -passin pass:secret.
    {SecretKind::genericAssignment,
     "((?<![A-Za-z0-9_\\-])-pass(?:in|out)?\\s+[\"']?pass:)" NOT_MASKED "[^\\s\"']+", true},
    // An XML element named like a secret: <password>secret</password>.
    {SecretKind::genericAssignment,
     "(<(?i:[A-Za-z0-9_.:\\-]*" SECRET_NAME_WORDS "[A-Za-z0-9_.:\\-]*)(?:\\s[^<>]*)?>)" NOT_MASKED
     "[^<\\n]+(?=</)", true},
    // An INI line whose value runs to the end of the line: password = correct horse battery. The
    // blanks around "=" tell it from a shell assignment, whose value ends at the first blank.
    {SecretKind::genericAssignment,
     "(?m)^([ \\t]*(?i:[A-Za-z0-9_.\\-]*(?:password|passwd|passphrase|pwd)[A-Za-z0-9_.\\-]*|pass)"
     "(?:[ \\t]++=[ \\t]*+|=[ \\t]++))" NOT_MASKED "[^\\r\\n]*\\S", true},
    // Cloud storage connection strings: AccountKey=...; and the shared access keys and signatures.
    {SecretKind::genericAssignment,
     "((?<![A-Za-z0-9_])(?i:AccountKey|SharedAccessKey|SharedAccessSignature)\\s*=\\s*)" NOT_MASKED
     "[^;\\s\"']+", true},
    // A .pgpass line, host:port:database:user:password; the password runs to the end of the line.
    {SecretKind::genericAssignment,
     "(?m)^([^:\\s]+:(?:[0-9]{1,5}|\\*):(?=[^:\\s]*[A-Za-z*])[^:\\s]+:(?=[^:\\s]*[A-Za-z*])[^:\\s]+:)"
     NOT_MASKED "[^\\r\\n]*\\S", true},
    {SecretKind::genericAssignment,
     "(?<![A-Za-z0-9_.\\-])((?i:[A-Za-z0-9_.\\-]*" SECRET_NAME_WORDS "[A-Za-z0-9_.\\-]*)[\"']?\\s*[:=]\\s*)"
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
            built.push_back({source.kind, Regex::compiledConstant(source.pattern), source.keepsFirstGroup});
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
    // The text as the stretches still unmasked and the markers put in so far: each value is looked
    // for in the unmasked stretches only, so a later value can never match inside or across an
    // earlier marker, break it up and bring an earlier value back out of the pieces.
    struct Piece {
        std::string text;
        bool masked = false;
    };
    std::vector<Piece> pieces{{std::move(result.text)}};
    for (const auto& secret : additionalSecrets_) {
        const std::string& value = secret.reveal();
        std::vector<Piece> next;
        for (Piece& piece : pieces) {
            std::size_t copied = 0;
            for (std::size_t found = piece.masked ? std::string::npos : piece.text.find(value);
                 found != std::string::npos; found = piece.text.find(value, found + value.size())) {
                next.push_back({piece.text.substr(copied, found - copied)});
                next.push_back({knownMarker, true});
                copied = found + value.size();
                ++knownCount;
            }
            next.push_back({copied == 0 ? std::move(piece.text) : piece.text.substr(copied), piece.masked});
        }
        pieces = std::move(next);
    }
    result.text.clear();
    for (const Piece& piece : pieces) {
        result.text += piece.text;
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
