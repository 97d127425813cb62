#pragma once
// A property a fuzz target asserts: when it does not hold, the input is reported and the run stops
// as for a crash, so libFuzzer keeps the input as a finding. Beside it, the helpers that read the
// fuzzer's bytes as text.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition, what)                                                                          \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "property violated: %s (%s:%d)\n", what, __FILE__, __LINE__);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace ravlen::fuzz {

inline std::string_view text(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The parts of `text` between separators, empty ones too, split at no more than `maxSplits`
// separators: the last part is the rest of the text.
inline std::vector<std::string_view> split(std::string_view text, char separator,
                                           std::size_t maxSplits = std::string_view::npos) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos && parts.size() < maxSplits;
         at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace ravlen::fuzz
