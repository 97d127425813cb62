// Starting a program on a new pseudo-terminal while this process holds the given resident memory (MiB),
// as the application does when it shows a tab of a large fleet: the time until the program runs, then
// its end reaped outside the timing.

#include "PTYProcess/ChildSpawner.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <sys/wait.h>

namespace {

void SpawnWithResidentMemory(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    const std::unique_ptr<char[]> held(new char[bytes + 1]);
    std::memset(held.get(), 1, bytes + 1); // resident, each page mapped
    ravlen::PTYLaunchConfiguration configuration;
    configuration.executable = "/bin/true";
    configuration.arguments = {"true"};
    for (auto _ : state) {
        auto child = ravlen::ChildSpawner::spawn(configuration);
        state.PauseTiming();
        if (!child) {
            state.SkipWithError("the program did not start");
            break;
        }
        int status = 0;
        waitpid(child->pid, &status, 0);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(held.get());
}
BENCHMARK(SpawnWithResidentMemory)->Arg(0)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
