// libFuzzer target over the settings file's reader: any text that reads as settings is written
// and read back, and the second reading equals the first (so does the second writing).

#include "SettingsModel/AppSettings.h"
#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

using namespace ravlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = json::parse(fuzz::text(data, size));
    if (!parsed) {
        return 0;
    }
    auto first = AppSettings::fromJson(*parsed);
    FUZZ_CHECK(first.ok() == parsed->is_object(), "only a non-object fails to read");
    if (!first) {
        return 0;
    }
    const std::string written = json::dump(first->toJson(), 2);
    auto reparsed = json::parse(written);
    FUZZ_CHECK(reparsed.ok(), "written settings parse");
    auto second = AppSettings::fromJson(*reparsed);
    FUZZ_CHECK(second.ok(), "written settings read back");
    FUZZ_CHECK(*second == *first, "settings survive a write-read round trip");
    FUZZ_CHECK(json::dump(second->toJson(), 2) == written, "writing again gives the same text");
    return 0;
}
