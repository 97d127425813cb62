// libFuzzer target over the SSH client configuration reader on an in-memory set of files. The input
// is split at NUL bytes into the top-level file and up to five more files that Include lines and
// patterns can reach. Properties: the reader reads a bounded number of files and looks at a bounded
// number of folder entries whatever the includes say, gives the same configuration twice, keeps only
// kept keywords with arguments, and resolves every alias it lists exactly as a plain scan of every
// directive against its whole Host line does, the kept configuration one alias at a time as every
// alias at once.

#include "SSHKit/SSHConfigIndex.h"
#include "SSHKit/SSHConfigParser.h"
#include "SSHKit/SSHWildcard.h"
#include "Support/Utf8.h"
#include "common/FuzzCheck.h"
#include "common/SSHConfigScan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

using namespace ravlen;

namespace {

const std::string home = "/home/u";

const char* const extraFiles[] = {"/home/u/.ssh/conf.d/a", "/home/u/.ssh/conf.d/b.conf", "/home/u/.ssh/extra",
                                  "/etc/ssh/ssh_config", "/home/u/.ssh/config.d/x y"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text(data, size);
    std::map<std::string, std::string> files;
    const std::vector<std::string_view> parts = fuzz::split(text, '\0', std::size(extraFiles));
    for (std::size_t index = 0; index < parts.size(); ++index)
        files[index == 0 ? home + "/.ssh/config" : extraFiles[index - 1]] = std::string(parts[index]);

    auto reads = std::make_shared<int>(0);
    auto globEntries = std::make_shared<std::size_t>(0);
    const SSHConfigFileSystem memory = SSHConfigFileSystem::inMemory(std::move(files));
    const SSHConfigFileSystem counting{
        [reads, memory](const std::string& path, std::size_t maximumBytes) {
            ++*reads;
            return memory.read(path, maximumBytes);
        },
        [globEntries, memory](const std::string& pattern, std::size_t maximumEntries) {
            auto expansion = memory.glob(pattern, maximumEntries);
            FUZZ_CHECK(expansion.entriesVisited <= maximumEntries,
                       "an expansion looks at no more entries than it is given");
            *globEntries += expansion.entriesVisited;
            return expansion;
        }};
    SSHConfigParser parser{counting, home};
    // Bounds the patterns over a few files reach, so stopped expansions are fuzzed too.
    parser.maxGlobEntriesPerInclude = 4;
    parser.maxGlobEntries = 12;
    const SSHConfig config = parser.parseFile("~/.ssh/config");
    FUZZ_CHECK(*reads <= 1 + parser.maxIncludedFiles, "the reader reads a bounded number of files");
    FUZZ_CHECK(*globEntries <= parser.maxGlobEntries,
               "the expansions of a read look at a bounded number of entries");
    FUZZ_CHECK(parser.parseFile("~/.ssh/config") == config, "the same files give the same configuration");

    const auto& kept = SSHConfigParser::keptKeywords();
    for (const auto& directive : config.directives) {
        FUZZ_CHECK(std::find(kept.begin(), kept.end(), directive.keyword) != kept.end(),
                   "only kept keywords");
        FUZZ_CHECK(!directive.arguments.empty(), "a kept setting has arguments");
    }
    const auto hosts = config.hosts();
    FUZZ_CHECK(hosts.size() == config.aliases.size(), "one host per alias");
    const SSHConfigIndex index{SSHConfig(config)};
    for (std::size_t at = 0; at < hosts.size(); ++at) {
        FUZZ_CHECK(hosts[at] == test::scannedHost(config, config.aliases[at]),
                   "each alias resolves by the rules");
        FUZZ_CHECK(index.resolve(config.aliases[at]) == hosts[at],
                   "a kept configuration resolves an alias as resolving them all does");
    }
    FUZZ_CHECK(config.resolve("web") == test::scannedHost(config, "web"),
               "an unlisted alias resolves by the rules");
    return 0;
}
