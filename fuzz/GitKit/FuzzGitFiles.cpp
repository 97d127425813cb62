// libFuzzer target over the two git files the runner reads without running git: a configuration
// file (filter drivers and includes) and the index (submodule paths). Any bytes read without
// fault and the same way twice.

#include "GitKit/GitConfigScan.h"
#include "GitKit/GitIndexLinks.h"
#include "common/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

using namespace ravlen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::text(data, size);
    const gitconfig::Findings findings = gitconfig::scan(bytes);
    const gitconfig::Findings again = gitconfig::scan(bytes);
    FUZZ_CHECK(findings.filterDrivers == again.filterDrivers && findings.includePaths == again.includePaths,
               "a configuration scans the same twice");
    const auto paths = gitindex::gitlinkPaths(bytes);
    FUZZ_CHECK(gitindex::gitlinkPaths(bytes) == paths, "an index reads the same twice");
    if (paths) {
        for (const std::string& path : *paths) {
            FUZZ_CHECK(path.size() < size, "a submodule path lies within the index");
        }
    }
    return 0;
}
