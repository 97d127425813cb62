// Parsing throughput on generated output (MB/s, fed from memory in 64 KiB chunks into a 120x40
// terminal with 10,000 lines of scrollback, and the allocations made per MB fed), the same for words
// that each carry a hyperlink or an underline colour of their own, the memory a pane costs, and what a
// link look-up under the mouse pointer costs on the longest lines.

#include "Inputs.h"
#include "TerminalEngine/Emulator.h"
#include "TerminalEngine/Terminal.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <map>
#include <new>
#include <vector>

// Every allocation of the process is counted, so a throughput run can tell how many the engine made
// while it parsed: printing into a full scrollback should need next to none.
namespace {
std::atomic<std::uint64_t> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using namespace ravlen::vt;

TerminalOptions paneOptions(int columns = 120, int rows = 40) {
    TerminalOptions options;
    options.columns = columns;
    options.rows = rows;
    options.scrollbackLines = 10'000;
    return options;
}

// The longest one chunk took, in seconds: on the clock, and on this thread's processor clock (which a
// busy machine does not lengthen by running something else in between).
struct LongestFeed {
    double wall = 0;
    double cpu = 0;
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

LongestFeed feedInChunks(Terminal& terminal, const std::string& input, std::size_t chunk = 64 * 1024) {
    LongestFeed longest;
    for (std::size_t offset = 0; offset < input.size(); offset += chunk) {
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        terminal.feed(std::string_view(input).substr(offset, chunk));
        benchmark::DoNotOptimize(terminal.takeReports());
        longest.cpu = std::max(longest.cpu, threadSeconds() - cpuStart);
        longest.wall = std::max(
            longest.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return longest;
}

// The time of each repetition, in order: see best().
std::vector<double>& repetitionSeconds() {
    static std::vector<double> seconds;
    return seconds;
}

// Timed by hand: only the feeding, not making and freeing the terminal. `longest_feed_ms` (and
// `longest_feed_cpu_ms`) is the longest a single feed of `chunk` bytes took.
void throughput(benchmark::State& state, const std::string& input, std::size_t chunk = 64 * 1024) {
    double seconds = 0;
    LongestFeed longest;
    std::uint64_t allocated = 0;
    for (auto _ : state) {
        auto terminal = std::make_unique<Terminal>(paneOptions());
        const std::uint64_t allocationsBefore = allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        const LongestFeed feed = feedInChunks(*terminal, input, chunk);
        longest.wall = std::max(longest.wall, feed.wall);
        longest.cpu = std::max(longest.cpu, feed.cpu);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        allocated += allocations.load(std::memory_order_relaxed) - allocationsBefore;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        terminal.reset();
    }
    repetitionSeconds().push_back(seconds);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.size()));
    state.counters["MB/s"] =
        benchmark::Counter(double(input.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocations/MB"] =
        double(allocated) / double(state.iterations()) / (double(input.size()) / 1e6);
    state.counters["longest_feed_ms"] = longest.wall * 1000;
    state.counters["longest_feed_cpu_ms"] = longest.cpu * 1000;
}

void PlainAsciiLines(benchmark::State& state) {
    static const std::string input = ravlen::vt::bench::generate(ravlen::vt::bench::InputKind::plainAscii);
    throughput(state, input);
}
void DenseSgrColour(benchmark::State& state) {
    static const std::string input = ravlen::vt::bench::generate(ravlen::vt::bench::InputKind::denseColour);
    throughput(state, input);
}
void MixedUnicode(benchmark::State& state) {
    static const std::string input = ravlen::vt::bench::generate(ravlen::vt::bench::InputKind::mixedUnicode);
    throughput(state, input);
}
void CursorMotionRedraws(benchmark::State& state) {
    static const std::string input = ravlen::vt::bench::generate(ravlen::vt::bench::InputKind::cursorMotion);
    throughput(state, input);
}
void LongOscStrings(benchmark::State& state) {
    static const std::string input = ravlen::vt::bench::generate(ravlen::vt::bench::InputKind::longOsc);
    throughput(state, input);
}

// A shared machine only ever slows a run down, so next to the median of the repetitions the best one
// is reported too: the figure least disturbed by whatever else the machine was doing. A statistic sees
// one field at a time (times, then MB/s), so the fastest repetition is found from the recorded times
// (the last ones recorded are this benchmark's) and every field shows that repetition's own value.
double best(const std::vector<double>& values) {
    const std::vector<double>& seconds = repetitionSeconds();
    if (values.empty() || seconds.size() < values.size())
        return std::numeric_limits<double>::quiet_NaN();
    const auto first = seconds.end() - std::ptrdiff_t(values.size());
    return values[std::size_t(std::min_element(first, seconds.end()) - first)];
}

// Runs timed by hand, reported as the median and the best of the repetitions.
void repeatedRuns(benchmark::internal::Benchmark* benchmark, int iterations, int repetitions) {
    benchmark->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->Repetitions(repetitions)
        ->ComputeStatistics("best", best)
        ->ReportAggregatesOnly(true)
        ->UseManualTime();
}

void throughputOptions(benchmark::internal::Benchmark* benchmark) {
    repeatedRuns(benchmark, 2, 7);
}

BENCHMARK(PlainAsciiLines)->Apply(throughputOptions);
BENCHMARK(DenseSgrColour)->Apply(throughputOptions);
BENCHMARK(MixedUnicode)->Apply(throughputOptions);
BENCHMARK(CursorMotionRedraws)->Apply(throughputOptions);
BENCHMARK(LongOscStrings)->Apply(throughputOptions);

// 100,000 words of ten characters, ten to a line, each with a hyperlink or an underline colour of its
// own, against the same words without them: the table behind those attributes holds 65,535 entries,
// fewer than the 10,000 lines of scrollback show, so it fills and has to make room again and again.
// Fed in slices of the size the engine parses under its lock: `longest_feed_ms` (`longest_feed_cpu_ms`)
// is the longest the lock was held at once, as long as a window can wait to draw. `Mwords/s` compares
// the streams by the text they show.
void AttributedWords(benchmark::State& state, ravlen::vt::bench::WordAttribute attribute) {
    constexpr int words = 100'000;
    static std::map<ravlen::vt::bench::WordAttribute, std::string> inputs;
    std::string& input = inputs[attribute];
    if (input.empty())
        input = ravlen::vt::bench::attributedWords(attribute, words);
    throughput(state, input, Terminal::parseSliceBytes);
    state.counters["Mwords/s"] =
        benchmark::Counter(words / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void attributedWordsOptions(benchmark::internal::Benchmark* benchmark) {
    repeatedRuns(benchmark, 1, 5);
}

using ravlen::vt::bench::WordAttribute;
BENCHMARK_CAPTURE(AttributedWords, plain, WordAttribute::none)->Apply(attributedWordsOptions);
BENCHMARK_CAPTURE(AttributedWords, distinct_links, WordAttribute::distinctLinks)
    ->Apply(attributedWordsOptions);
BENCHMARK_CAPTURE(AttributedWords, distinct_underline_colours, WordAttribute::distinctUnderlineColours)
    ->Apply(attributedWordsOptions);
BENCHMARK_CAPTURE(AttributedWords, distinct_links_and_colours, WordAttribute::distinctLinksAndColours)
    ->Apply(attributedWordsOptions);
BENCHMARK_CAPTURE(AttributedWords, same_link, WordAttribute::sameLink)->Apply(attributedWordsOptions);

std::size_t heapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// 10,000 lines of 100-column coloured text in the scrollback of a 100x40 pane.
void ScrollbackMemory(benchmark::State& state) {
    const std::string input = ravlen::vt::bench::colouredHundredColumnLines(10'000 + 40);
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto terminal = std::make_unique<Terminal>(paneOptions(100, 40));
        const std::size_t empty = heapInUse() - before;
        feedInChunks(*terminal, input);
        const std::size_t full = heapInUse() - before;
        auto access = terminal->lock();
        const Emulator& emulator = access.emulator();
        const int lines = emulator.scrollback().size();
        const std::size_t screenBytes = std::size_t(100 * 40) * sizeof(Cell);
        state.counters["scrollback_lines"] = lines;
        state.counters["heap_bytes_per_line"] = double(full - empty) / lines;
        state.counters["stored_bytes_per_line"] = double(emulator.scrollback().memoryBytes()) / lines;
        state.counters["pane_MiB"] = double(full) / (1 << 20);
        state.counters["empty_pane_beyond_screen_KiB"] = (double(empty) - double(screenBytes)) / 1024;
    }
}
BENCHMARK(ScrollbackMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pointer moving over one 3 MB line of words and URLs (about 26,000 rows at 120 columns) that
// fills the whole scrollback, with the view scrolled back to its middle: every move looks for a link
// under a different cell, as the view does when the pointer enters a new cell.
void HoverOverAThreeMegabyteLine(benchmark::State& state) {
    TerminalOptions options = paneOptions();
    options.scrollbackLines = 30'000;
    Terminal terminal(options);
    feedInChunks(terminal, ravlen::vt::bench::generate(ravlen::vt::bench::InputKind::plainAscii, 1 << 20));
    std::string line;
    for (int word = 0; line.size() < (3u << 20); ++word)
        line +=
            word % 8 == 0 ? "https://example.com/docs/page-" + std::to_string(word) + " " : "lorem ipsum ";
    feedInChunks(terminal, line);
    auto access = terminal.lock();
    access.setDisplayOffset(access.historySize() / 2);
    int move = 0;
    for (auto _ : state) {
        const int row = (move / access.columns()) % access.rows();
        benchmark::DoNotOptimize(access.linkAt(row, move % access.columns()));
        ++move;
    }
    state.counters["history_lines"] = access.historySize();
}
BENCHMARK(HoverOverAThreeMegabyteLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
