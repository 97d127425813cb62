/*
 * Lists the context choices and maps each to its text and back; fromRaw() searches allCases()
 * through rawValue(), so a choice left out of the list cannot be read back.
 */
#include "AppCore/ContextSource.h"

namespace ravlen::ContextSources {

const std::vector<ContextSource>& allCases() {
    static const std::vector<ContextSource> cases{ContextSource::none, ContextSource::selection,
                                                  ContextSource::screen};
    return cases;
}

std::string_view rawValue(ContextSource source) {
    switch (source) {
    case ContextSource::none:
        return "Nothing";
    case ContextSource::selection:
        return "Selected text";
    case ContextSource::screen:
        return "Last 60 lines";
    }
    // Reached only by a value outside the enumeration, which then reads like none.
    return "Nothing";
}

std::optional<ContextSource> fromRaw(std::string_view raw) {
    // The match is exact, letter case included: "Nothing" gives ContextSource::none, "nothing"
    // gives no value.
    for (ContextSource source : allCases())
        if (rawValue(source) == raw)
            return source;
    return std::nullopt;
}

} // namespace ravlen::ContextSources
