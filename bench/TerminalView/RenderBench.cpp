// Painting cost of the terminal view: a full 200x60 screen of dense coloured text drawn offscreen, rows of
// glyphs met for the first time (and again once cached), and the repaint rate while output streams into the
// engine at full speed from another thread.

#include "Inputs.h"
#include "Support/Utf8.h"
#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace ravlen;

constexpr int benchColumns = 200;
constexpr int benchRows = 60;

QApplication& application() {
    static int argc = 1;
    static char name[] = "TerminalViewBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A full screen where every cell has text and the colours change every one to three cells: 256-colour and
// truecolour foregrounds and backgrounds, bold and italic and underlined runs.
std::string denseScreen(unsigned seed) {
    std::string out = "\x1b[H";
    unsigned state = seed;
    auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
    for (int row = 0; row < benchRows; ++row) {
        out += "\x1b[" + std::to_string(row + 1) + ";1H";
        for (int column = 0; column < benchColumns;) {
            switch (next() % 5) {
            case 0:
                out += "\x1b[38;5;" + std::to_string(next() % 256) + "m";
                break;
            case 1:
                out += "\x1b[48;5;" + std::to_string(next() % 256) + "m";
                break;
            case 2:
                out += "\x1b[38;2;" + std::to_string(next() % 256) + ";" + std::to_string(next() % 256) +
                       ";" + std::to_string(next() % 256) + "m";
                break;
            case 3:
                out += "\x1b[" + std::string(next() % 2 ? "1" : "3") + ";4m";
                break;
            default:
                out += "\x1b[0m";
                break;
            }
            const int run = std::min(1 + int(next() % 3), benchColumns - column);
            for (int index = 0; index < run; ++index)
                out += char('!' + next() % 94);
            column += run;
        }
    }
    return out + "\x1b[0m";
}

std::unique_ptr<TerminalView> makeView() {
    application();
    auto view = std::make_unique<TerminalView>();
    view->resize(view->sizeForGrid(benchColumns, benchRows));
    view->show();
    return view;
}

// The renderer alone: every row of a dense screen drawn into an image, as a frame after a full change does.
void BM_PaintFullScreen(benchmark::State& state) {
    auto view = makeView();
    view->terminal()->feed(denseScreen(1));
    std::vector<RowSnapshot> rows(benchRows);
    {
        auto access = view->terminal()->lock();
        for (int row = 0; row < benchRows; ++row)
            access.copyRow(row, rows[row].cells);
    }
    RowRenderer renderer(view->terminalFont());
    const CellMetrics& metrics = renderer.metrics();
    QImage image(benchColumns * metrics.width, benchRows * metrics.height,
                 QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        for (int row = 0; row < benchRows; ++row) {
            painter.setClipRect(0, row * metrics.height, image.width(), metrics.height);
            renderer.drawRow(painter, rows[row], row * metrics.height);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_PaintFullScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole frame of the view after the program rewrote the screen: parse, copy under the lock, draw.
void BM_FullScreenFrame(benchmark::State& state) {
    auto view = makeView();
    const std::string screens[2] = {denseScreen(1), denseScreen(2)};
    int which = 0;
    for (auto _ : state) {
        view->terminal()->feed(screens[which]);
        which ^= 1;
        view->flushOutput();
    }
}
BENCHMARK(BM_FullScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Rows of characters the view has not drawn before, by kind: what the first sight of a new script or of
// emoji costs (font fallback, shaping, rasterising), and what drawing them costs once cached.
struct GlyphRowKind {
    const char* name;
    std::string text; // one screen row's worth
};

const std::vector<GlyphRowKind>& glyphRowKinds() {
    static const std::vector<GlyphRowKind> kinds = [] {
        auto repeated = [](const std::string& unit, int times) {
            std::string out;
            for (int index = 0; index < times; ++index)
                out += unit;
            return out;
        };
        std::vector<GlyphRowKind> result;
        std::string cjk;
        for (char32_t character = 0x4E00; character < 0x4E00 + 100; ++character)
            utf8::append(cjk, character);
        result.push_back({"cjk", cjk});
        std::string emoji;
        for (char32_t character = 0x1F600; character < 0x1F600 + 64; ++character)
            utf8::append(emoji, character);
        result.push_back({"emoji", emoji});
        std::string tones;
        for (char32_t base : {0x1F44D, 0x1F44B, 0x1F44F, 0x1F590, 0x1F64F})
            for (char32_t tone = 0x1F3FB; tone <= 0x1F3FF; ++tone)
                utf8::append(tones, base), utf8::append(tones, tone);
        result.push_back({"skin tones", tones});
        std::string flags;
        for (const char* country : {"FR", "DE", "IT", "ES", "GB", "US", "JP", "CN", "BR", "IN", "CA", "SE"})
            utf8::append(flags, 0x1F1E6 + char32_t(country[0] - 'A')),
                utf8::append(flags, 0x1F1E6 + char32_t(country[1] - 'A'));
        result.push_back({"flags", flags});
        result.push_back({"zwj families", repeated("\U0001F468\u200d\U0001F469\u200d\U0001F467 "
                                                   "\U0001F469\u200d\U0001F469\u200d\U0001F466 ",
                                                   6)});
        result.push_back({"vs16", repeated("\u2764\ufe0f\u2600\ufe0f\u260e\ufe0f\u2708\ufe0f ", 10)});
        return result;
    }();
    return kinds;
}

std::vector<RowSnapshot> glyphRows(TerminalView& view, const std::string& text) {
    view.terminal()->feed("\x1b[2J\x1b[H" + text);
    std::vector<RowSnapshot> rows(benchRows);
    auto access = view.terminal()->lock();
    for (int row = 0; row < benchRows; ++row) {
        access.copyRow(row, rows[row].cells);
        for (std::size_t column = 0; column < rows[row].cells.size(); ++column) {
            if (const std::uint16_t id = rows[row].cells[column].extra)
                rows[row].extras.emplace_back(int(column), *access.extra(id));
        }
    }
    return rows;
}

// The first two rows (the kinds fill at most two) drawn into an image sized for them.
void drawGlyphRows(RowRenderer& renderer, const std::vector<RowSnapshot>& rows) {
    const CellMetrics& metrics = renderer.metrics();
    static QImage image;
    const QSize size(benchColumns * metrics.width, 2 * metrics.height);
    if (image.size() != size)
        image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int row = 0; row < 2; ++row)
        renderer.drawRow(painter, rows[row], row * metrics.height);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

// A fresh renderer with caches of its own each time: every glyph of the rows is looked up, shaped and
// rasterised.
void BM_NewGlyphs(benchmark::State& state) {
    const GlyphRowKind& kind = glyphRowKinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.name);
    auto view = makeView();
    const std::vector<RowSnapshot> rows = glyphRows(*view, kind.text);
    for (auto _ : state) {
        RowRenderer renderer(view->terminalFont(), GlyphCaches::own);
        drawGlyphRows(renderer, rows);
    }
}
BENCHMARK(BM_NewGlyphs)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows once every glyph is cached: the steady cost of a screen of them.
void BM_CachedGlyphs(benchmark::State& state) {
    const GlyphRowKind& kind = glyphRowKinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.name);
    auto view = makeView();
    const std::vector<RowSnapshot> rows = glyphRows(*view, kind.text);
    RowRenderer renderer(view->terminalFont());
    drawGlyphRows(renderer, rows); // every glyph made
    for (auto _ : state)
        drawGlyphRows(renderer, rows);
}
BENCHMARK(BM_CachedGlyphs)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Output streaming from another thread as fast as the engine takes it, in chunks of the benchmark's argument
// (4 KiB is what a read from a pseudo-terminal gives), while the GUI thread paints: frames per second, and
// what the feeding costs when a view is drawing beside it.
void BM_RepaintRateWhileStreaming(benchmark::State& state) {
    auto view = makeView();
    view->show();
    const std::string input = vt::bench::generate(vt::bench::InputKind::denseColour);
    double frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const int framesBefore = view->framesPainted();
        std::atomic<bool> done{false};
        QElapsedTimer timer;
        timer.start();
        std::thread feeder([&] {
            const auto chunk = static_cast<std::size_t>(state.range(0));
            for (std::size_t offset = 0; offset < input.size(); offset += chunk)
                view->terminal()->feed(std::string_view(input).substr(offset, chunk));
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        feeder.join();
        view->flushOutput();
        seconds += timer.elapsed() / 1000.0;
        frames += view->framesPainted() - framesBefore;
        state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(input.size()));
    }
    state.counters["frames/s"] = frames / seconds;
}
BENCHMARK(BM_RepaintRateWhileStreaming)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
