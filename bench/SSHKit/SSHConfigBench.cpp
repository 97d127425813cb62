// Reading the SSH client configuration as the application does at start-up: a generated ~/.ssh/config of
// N Host blocks, parsed, then every alias resolved. The work must grow with the file's size, not with the
// square of its hosts: 10,000 blocks is a large fleet, not a hostile file.

#include "SSHKit/SSHConfigParser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ravlen;

const std::string home = "/home/bench";

// Defaults for a domain and for everything, as real configurations have them, around N blocks of one
// or two names each with the usual four settings.
std::string fleetConfig(int blocks) {
    std::string text = "Host *.internal !bastion.internal\n  ProxyJump bastion.internal\n\n";
    for (int index = 0; index < blocks; ++index) {
        const std::string number = std::to_string(index);
        text += "Host node-" + number + (index % 3 == 0 ? " node-" + number + ".internal" : "") + "\n";
        text += "  HostName 10." + std::to_string(index / 65536) + "." + std::to_string(index / 256 % 256) +
                "." + std::to_string(index % 256) + "\n";
        text += "  User deploy" + std::to_string(index % 7) + "\n";
        text += "  Port " + std::to_string(2200 + index % 100) + "\n";
        text += "  IdentityFile ~/.ssh/fleet-" + std::to_string(index % 5) + "\n";
    }
    text += "\nHost *\n  User nobody\n  IdentityFile ~/.ssh/id_ed25519\n  ForwardAgent no\n";
    return text;
}

// Every block also carries a pattern for its own domain ("Host node-7 node-7.*"), as a fleet written to
// reach each host by any of its longer names would: every line then holds a pattern.
std::string patternedFleetConfig(int blocks) {
    std::string text;
    for (int index = 0; index < blocks; ++index) {
        const std::string name = "node-" + std::to_string(index);
        text += "Host " + name + " " + name + ".*\n";
        text += "  HostName 10." + std::to_string(index / 65536) + "." + std::to_string(index / 256 % 256) +
                "." + std::to_string(index % 256) + "\n";
        text += "  User deploy" + std::to_string(index % 7) + "\n";
    }
    text += "\nHost *\n  User nobody\n  IdentityFile ~/.ssh/id_ed25519\n";
    return text;
}

SSHConfigParser parserOver(const std::string& text) {
    return {SSHConfigFileSystem::inMemory({{home + "/.ssh/config", text}}), home, 16};
}

void ParseConfig(benchmark::State& state) {
    const SSHConfigParser parser = parserOver(fleetConfig(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parseFile("~/.ssh/config"));
}

// Every alias of the configuration `makeConfig` writes for the benchmark's number of blocks, resolved.
void resolveEveryAlias(benchmark::State& state, std::string (*makeConfig)(int blocks)) {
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

// What start-up waits for: the file read through to one resolved host per alias.
void ReadHostsAtStartUp(benchmark::State& state) {
    const SSHConfigParser parser = parserOver(fleetConfig(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.parseFile("~/.ssh/config").hosts());
}

} // namespace

BENCHMARK(ParseConfig)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveEveryHost)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResolveEveryPatternedHost)->Arg(2000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadHostsAtStartUp)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
