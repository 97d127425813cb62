// libFuzzer target over git's configuration listing as the runner reads it before every command:
// any bytes are read without fault, the same way twice, and every filter driver an accepted
// listing names is switched off unless the listing is refused.

#include "GitKit/GitConfigPolicy.h"
#include "common/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace ravlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const auto entries = gitconfig::parseListing(bytes);
    FUZZ_CHECK(gitconfig::parseListing(bytes) == entries, "a listing reads the same twice");
    if (!entries)
        return 0;
    const auto verdict = gitconfig::judge(*entries);
    if (!verdict)
        return 0;
    for (const auto& entry : *entries) {
        const auto dot = entry.key.rfind('.');
        if (entry.scope == "command" || !entry.key.starts_with("filter.") || dot <= 6)
            continue;
        const std::string clean = entry.key.substr(0, dot) + ".clean";
        FUZZ_CHECK(std::any_of(verdict->begin(), verdict->end(),
                               [&](const auto& item) { return item.first == clean && item.second.empty(); }),
                   "every listed filter driver is switched off");
    }
    return 0;
}
