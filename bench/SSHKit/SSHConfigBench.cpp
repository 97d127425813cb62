// Reading the SSH client configuration as the application does: a generated ~/.ssh/config of N Host
// blocks parsed and kept for resolving (SSHConfigIndex), one alias resolved when it is shown or used, and
// for comparison every alias resolved. The work must grow with the file's size, not with the square of its
// hosts: 10,000 blocks is a large fleet, not a hostile file; the patterned shapes of 50,000 blocks are the
// worst an index of the patterns' ends can do.

#include "../SSHKit/ConfigShapes.h"

#include "SSHKit/SSHConfigIndex.h"
#include "SSHKit/SSHConfigParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ravlen;
using bench::fleetConfig;
using bench::patternedFleetConfig;
using bench::sharedEndsPatternsConfig;
using bench::unanchoredPatternsConfig;

const std::string home = "/home/bench";

SSHConfigParser parserOver(const std::string& text) {
    return {SSHConfigFileSystem::inMemory({{home + "/.ssh/config", text}}), home, 16};
}

using Shape = std::string (*)(int blocks);

void ParseConfig(benchmark::State& state) {
    const SSHConfigParser parser = parserOver(fleetConfig(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parseFile("~/.ssh/config"));
}

// Every alias of the configuration `makeConfig` writes for the benchmark's number of blocks, resolved.
void resolveEveryAlias(benchmark::State& state, Shape makeConfig) {
    const SSHConfig config =
        parserOver(makeConfig(static_cast<int>(state.range(0)))).parseFile("~/.ssh/config");
    for (auto _ : state)
        benchmark::DoNotOptimize(config.hosts());
    state.counters["hosts"] = static_cast<double>(config.aliases.size());
}

void ResolveEveryHost(benchmark::State& state) {
    resolveEveryAlias(state, fleetConfig);
}

void ResolveEveryPatternedHost(benchmark::State& state) {
    resolveEveryAlias(state, patternedFleetConfig);
}

// The file read through to one resolved host per alias, as start-up once waited for.
void ReadHostsAtStartUp(benchmark::State& state) {
    const SSHConfigParser parser = parserOver(fleetConfig(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parseFile("~/.ssh/config").hosts());
}

// What the application's read does now, and what an ssh pane waits for before its own alias: the file
// parsed and indexed for resolving, no alias resolved.
void ReadConfiguration(benchmark::State& state, Shape makeConfig) {
    const SSHConfigParser parser = parserOver(makeConfig(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(SSHConfigIndex(parser.parseFile("~/.ssh/config")).aliases().size());
}

// One alias from the middle of the file resolved against the kept configuration, as a row being shown or a
// pane being opened does.
void ResolveOneAlias(benchmark::State& state, Shape makeConfig) {
    const int blocks = static_cast<int>(state.range(0));
    const SSHConfigIndex index(parserOver(makeConfig(blocks)).parseFile("~/.ssh/config"));
    const std::string alias = index.aliases()[index.aliases().size() / 2];
    for (auto _ : state)
        benchmark::DoNotOptimize(index.resolve(alias));
}

} // namespace

BENCHMARK(ParseConfig)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveEveryHost)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveEveryPatternedHost)->Arg(2000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadHostsAtStartUp)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadConfiguration, unanchored, unanchoredPatternsConfig)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadConfiguration, shared_ends, sharedEndsPatternsConfig)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResolveOneAlias, unanchored, unanchoredPatternsConfig)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResolveOneAlias, shared_ends, sharedEndsPatternsConfig)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
