// libFuzzer target over the secret redactor. The input's first byte is skipped; after it, the first
// line lists known values (split at "|") and the rest is the text. No value the redactor keeps
// survives in any stretch of the output between markers.
//
// The work must stay linear: a large input has its text repeated to 1 MiB and must finish within
// libFuzzer's per-input timeout. Such an input runs at a few per second, so it has to stay rare: it is
// one whose first byte is `largeMark` and whose FNV-1a hash falls into one of `largeOdds` buckets. A
// mutation changes the hash, so the mutations of a large input are large no more often than those of
// any other, and libFuzzer's comparison tracing cannot steer towards a hash. The seed `large` is such
// an input (its last digits chosen for the hash); nothing else in the corpus is.

#include "AIAssistant/SecretRedactor.h"
#include "Support/Hash.h"
#include "common/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace ravlen;

namespace {

constexpr std::size_t largeInput = 1 << 20;
constexpr char largeMark = 'L';
constexpr std::uint64_t largeOdds = 1 << 16;

bool isLarge(std::string_view input) {
    return input.front() == largeMark && fnv1a64(input) % largeOdds == 0;
}

// The output cut at every marker, so a known value can be looked for in what the rules kept.
std::vector<std::string_view> unmaskedStretches(std::string_view text) {
    static const std::string_view opening = "[REDACTED:";
    std::vector<std::string_view> stretches;
    std::size_t from = 0;
    std::size_t stretchStart = 0;
    while (true) {
        const std::size_t found = text.find(opening, from);
        if (found == std::string_view::npos) {
            stretches.push_back(text.substr(stretchStart));
            return stretches;
        }
        from = found + 1;
        for (const SecretKind kind : allCases<SecretKind>()) {
            const std::string marker = SecretRedactor::marker(kind);
            if (text.substr(found).starts_with(marker)) {
                stretches.push_back(text.substr(stretchStart, found - stretchStart));
                stretchStart = from = found + marker.size();
                break;
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::string_view input = fuzz::text(data, size);
    const bool large = isLarge(input);
    input.remove_prefix(1);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    std::vector<SecretValue> known;
    for (std::string_view list = input.substr(0, lineEnd); !list.empty();) {
        const std::size_t bar = std::min(list.find('|'), list.size());
        known.emplace_back(std::string(list.substr(0, bar)));
        list.remove_prefix(std::min(bar + 1, list.size()));
    }
    std::string text(input.substr(std::min(lineEnd + 1, input.size())));
    if (large && !text.empty()) {
        std::string repeated;
        repeated.reserve(largeInput + text.size());
        while (repeated.size() < largeInput) {
            repeated += text;
        }
        text = std::move(repeated);
    }

    const SecretRedactor redactor(std::move(known));
    auto result = redactor.redact(text);
    if (!result) {
        return 0; // reported as an error, never as masked text
    }
    const auto stretches = unmaskedStretches(result->text);
    for (const SecretValue& value : redactor.additionalSecrets()) {
        for (const std::string_view stretch : stretches) {
            FUZZ_CHECK(stretch.find(value.reveal()) == std::string_view::npos,
                       "a known value never survives");
        }
    }
    return 0;
}
