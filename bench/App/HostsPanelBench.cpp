// The hosts panel opened on a large ~/.ssh/config as a user opens it: a real workspace window on the
// offscreen platform, the model reading the configuration on its own thread, then the inspector switched to
// the command palette opened with a host's name typed into it, the fleet picker opened, then the hosts
// panel opened, a filter typed, the list scrolled to its end, the filter cleared and the whole list
// scrolled to its end. For each step it
// reports the longest turn of the event loop (the longest gap between the beats of a 5 ms timer: how long
// the window could not answer) and how long the step took to settle; for the panel, the resident memory it
// added once settled and at its peak. The step "refresh" (not run by default) then clicks the panel's
// Refresh five times in a row, 50 ms apart, and waits until every read and known-hosts pass has ended,
// reporting the processor time the process spent meanwhile and the memory it added at its peak.
//
//   ravlen-hosts-bench [SHAPE] [COUNT]   RAVLEN_HOSTS_BENCH_STEPS="palette fleet panel filter" by default
//   RAVLEN_HOSTS_BENCH_FILTER: what the filter step types, "99" by default
//
// SHAPE is one of bench/SSHKit/ConfigShapes.h: blocks (COUNT Host blocks of one name, the default), line
// (one Host line of COUNT aliases), unanchored (Host hN *xNy*), shared-ends (Host hN h*N*h), fleet,
// non-ascii (Host ŝervéŕ-N-Ωmega), short-line (line, aliases in base 36), stars (COUNT Host *N* patterns and
// 200 aliases of 255 characters), stars-non-ascii (the same with short aliases outside ASCII), stars-huge
// (the same with 20 aliases of 50,000 characters), long-names and long-names-cjk (COUNT hosts of
// 60,000-character names). COUNT defaults to 100000. Run with QT_QPA_PLATFORM=offscreen (set when unset).
//
// The step "open" (not run by default) opens every host from the fleet picker: Select All, then the open
// button, until the fleet window holds a session for each host; it reports the resident memory that added.
// The panes' "ssh" is a stand-in that runs cat, so nothing is looked up or reached.

#include "../SSHKit/ConfigShapes.h"

#include "AIAssistant/SecretStore.h"
#include "AppCore/AppModel.h"
#include "AppCore/BackgroundCalls.h"
#include "Panels/Hosts/HostRow.h"
#include "Panels/Hosts/HostsPanelView.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/PanelFactory.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/IconButton.h"
#include "Views/Palette/CommandPaletteView.h"
#include "Views/Root/WindowRootView.h"
#include "Views/Sheets/FleetPickerSheet.h"
#include "Views/Window/RavWindow.h"
#include "Views/Workspace/WorkspaceWindowController.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace {

using namespace ravlen;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident size since the last resetPeak(), in MiB.
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Processor time of every thread of the process, in ms.
double processCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The beats of a 5 ms timer: the longest gap between two of them is the longest the event loop was busy.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double now = nowMs();
            if (now - lastBeat_ > 100)
                ++overGoal_;
            if (now - lastBeat_ > longest_) {
                longest_ = now - lastBeat_;
                longestFrom_ = lastBeat_;
            }
            lastBeat_ = now;
        });
        lastBeat_ = nowMs();
        timer_.start();
    }
    void reset() {
        longest_ = 0;
        overGoal_ = 0;
        longestFrom_ = lastBeat_ = nowMs();
    }
    double longestMs() const { return std::max(longest_, nowMs() - lastBeat_); }
    // How many gaps passed 100 ms.
    int overGoal() const { return overGoal_ + (nowMs() - lastBeat_ > 100 ? 1 : 0); }
    // When the longest gap began (on nowMs()'s clock).
    double longestFrom() const { return nowMs() - lastBeat_ > longest_ ? lastBeat_ : longestFrom_; }

private:
    QTimer timer_;
    double lastBeat_ = 0;
    double longest_ = 0;
    double longestFrom_ = 0;
    int overGoal_ = 0;
};

// With RAVLEN_HOSTS_BENCH_TRACE set, each step also names the event deliveries of its longest turn (those
// over as many milliseconds as it says, 2 when it says 1 or nothing): what received each and the event's
// type, which tells a paint from a posted call or a timer.
class TracingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!tracing_ || depth_ > 0)
            return QApplication::notify(receiver, event);
        ++depth_;
        const double start = nowMs();
        const double cpuBefore = threadCpuMs();
        std::string name = receiver->metaObject()->className();
        // Which window, for a widget: the picker's or the fleet's.
        if (const auto* widget = qobject_cast<const QWidget*>(receiver); widget && widget->window())
            name += " in \"" + widget->window()->windowTitle().toStdString() + "\"";
        const int type = event->type();
        const bool result = QApplication::notify(receiver, event);
        const double ms = nowMs() - start;
        const double cpu = threadCpuMs() - cpuBefore;
        --depth_;
        if (ms > over_)
            deliveries_.push_back({start, ms,
                                   name + " event " + std::to_string(type) + " (processor " +
                                       std::to_string(static_cast<int>(cpu)) + " ms)"});
        return result;
    }
    void setTracing(bool on, double over) {
        tracing_ = on;
        over_ = over;
    }
    // The deliveries within the heartbeat's longest gap, in order; forgets them all.
    void printLongestTurn(const Heartbeat& beat) {
        const double from = beat.longestFrom();
        const double to = from + beat.longestMs();
        for (const Delivery& delivery : deliveries_)
            if (delivery.start >= from && delivery.start < to)
                std::printf("         +%6.1f ms: %6.1f ms  %s\n", delivery.start - from, delivery.ms,
                            delivery.what.c_str());
        deliveries_.clear();
    }

private:
    struct Delivery {
        double start = 0;
        double ms = 0;
        std::string what;
    };
    bool tracing_ = false;
    double over_ = 2;
    int depth_ = 0;
    std::vector<Delivery> deliveries_;
};

// Runs the event loop from `action` until `settled` has held for a quiet half second (or `limitSeconds`
// passed); prints the step's longest turn and how long it took.
void step(const char* name, Heartbeat& beat, const std::function<void()>& action,
          const std::function<bool()>& settled, int limitSeconds = 600) {
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer check;
    qint64 settledAt = -1;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!settled()) {
            settledAt = -1;
        } else if (settledAt < 0) {
            settledAt = clock.elapsed();
        }
        if ((settledAt >= 0 && clock.elapsed() - settledAt >= 500) || clock.elapsed() > limitSeconds * 1000)
            loop.quit();
    });
    QTimer::singleShot(0, [&] {
        beat.reset();
        clock.start();
        action();
        check.start(20);
    });
    loop.exec();
    const bool done = settledAt >= 0;
    std::printf("%-8s longest turn %8.1f ms   settled after %8.0f ms%s   turns over 100 ms: %d\n", name,
                beat.longestMs(), double(done ? settledAt : clock.elapsed()), done ? "" : " (did not settle)",
                beat.overGoal());
    static_cast<TracingApplication*>(QCoreApplication::instance())->printLongestTurn(beat);
}

WindowRootView* rootView(WindowState& state) {
    auto* controller = dynamic_cast<WorkspaceWindowController*>(state.controller());
    return controller ? controller->rootView() : nullptr;
}

HostsPanelView* hostsPanel(WindowState& state) {
    WindowRootView* root = rootView(state);
    QWidget* content = root ? root->inspectorCard()->content() : nullptr;
    return content ? content->findChild<HostsPanelView*>() : nullptr;
}

// The panes of the windows other than the picker's.
std::size_t fleetPaneCount(AppModel& model, const WindowState& picker) {
    std::size_t panes = 0;
    for (const WindowState* window : model.windows().list()) {
        if (window != &picker) {
            for (const TabModel& tab : window->tabs())
                panes += tab.panes.size();
        }
    }
    return panes;
}

// The fleet window's panes, and how many of them have their session.
std::pair<std::size_t, std::size_t> fleetPanes(AppModel& model, const WindowState& picker) {
    std::size_t panes = 0;
    std::size_t sessions = 0;
    for (const WindowState* window : model.windows().list()) {
        if (window == &picker)
            continue;
        for (const TabModel& tab : window->tabs()) {
            for (const PaneDescriptor& pane : tab.panes) {
                ++panes;
                sessions += model.panes().session(pane.id) ? 1 : 0;
            }
        }
    }
    return {panes, sessions};
}

// Opens every host from the fleet picker, with a stand-in for ssh found first on the PATH.
void openFleetStep(AppModel& model, WindowState& state, Heartbeat& beat,
                   const std::filesystem::path& folder) {
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "ssh") << "#!/bin/sh\nexec /bin/cat\n";
    std::filesystem::permissions(bin / "ssh", std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin.string() + ":" + std::getenv("PATH")).c_str(), 1);

    FleetPickerSheet* sheet = nullptr;
    step(
        "picker", beat, [&] { model.requestFleetPicker(state); },
        [&] {
            sheet = rootView(state)->findChild<FleetPickerSheet*>();
            return sheet && sheet->isVisible() && !sheet->toggles().empty();
        });
    if (!sheet)
        return;
    step(
        "all", beat, [&] { QTest::mouseClick(sheet->selectAllButton(), Qt::LeftButton); },
        [&] { return sheet->openButton()->isEnabled(); });
    const std::size_t wanted = model.state().hostList().size();
    const double before = residentMiB();
    resetPeak();
    step(
        "open-all", beat, [&] { QTest::mouseClick(sheet->openButton(), Qt::LeftButton); },
        [&] {
            // Sessions are looked up only once every pane is in: a lookup per pane at every check
            // would cost the GUI thread more than the fleet's own steps at 100,000 hosts.
            if (fleetPaneCount(model, state) != wanted)
                return false;
            const auto [panes, sessions] = fleetPanes(model, state);
            return panes == wanted && sessions == wanted;
        });
    const double opened = residentMiB();
    const double peak = peakMiB();
    std::printf("memory   before %.0f MiB, with the fleet open %.0f MiB (+%.0f), peak %.0f MiB (+%.0f)\n",
                before, opened, opened - before, peak, peak - before);
    // The autosave that follows, timed alone: the snapshot of every window, then its file written.
    QElapsedTimer saving;
    saving.start();
    const WorkspaceSnapshot snapshot = model.windows().currentSnapshot("Last Session");
    const double snapshotMs = saving.nsecsElapsed() / 1e6;
    model.state().saveLastSession(snapshot);
    std::printf("autosave snapshot %.1f ms, then written in %.1f ms\n", snapshotMs,
                saving.nsecsElapsed() / 1e6 - snapshotMs);
    // The same as the timer makes it: the snapshot taken and handed to the writer thread, which encodes
    // and writes it while the GUI thread goes on.
    saving.restart();
    model.state().saveLastSessionInBackground(model.windows().currentSnapshot("Last Session"));
    const double handedMs = saving.nsecsElapsed() / 1e6;
    model.state().waitForLastSessionWrites();
    std::printf("autosave in the background: %.1f ms on the GUI thread, written %.1f ms later\n", handedMs,
                saving.nsecsElapsed() / 1e6 - handedMs);
    std::error_code missing;
    std::printf("autosave file %.1f MiB\n",
                double(std::filesystem::file_size(folder / "data" / "last-session.json", missing)) / 1048576);
    for (const std::string& warning : model.state().storageWarnings())
        std::printf("warning  %s\n", warning.c_str());
    if (std::getenv("RAVLEN_HOSTS_BENCH_FILLS")) {
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QWidget* widget : window->findChildren<QWidget*>())
                if (widget->isVisible() && widget->autoFillBackground())
                    std::printf("fills    %s %dx%d %s\n", widget->metaObject()->className(), widget->width(),
                                widget->height(), qPrintable(widget->objectName()));
    }
    // What a paint of a graphics effect walks: every widget of its window.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            std::printf("widgets  %s (%dx%d): %lld\n", qPrintable(window->windowTitle()), window->width(),
                        window->height(), static_cast<long long>(window->findChildren<QWidget*>().size()));
}

} // namespace

int main(int argc, char** argv) {
    // A line at a time, so that a run stopped from outside keeps what it measured.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Two malloc arenas and no fast lists, as the application keeps (src/App/MallocArenas.cpp), so that
    // memory freed on other threads counts as it does there.
    if (std::getenv("GLIBC_TUNABLES") == nullptr)
        mallopt(M_MXFAST, 0);
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        mallopt(M_ARENA_MAX, 2);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string shape = argc > 1 ? argv[1] : "blocks";
    const int count = argc > 2 ? std::atoi(argv[2]) : 100000;
    // RAVLEN_HOSTS_BENCH_STEPS: some of "palette fleet open panel filter" (filter: typing, scrolling,
    // clearing; open is not run by default).
    const std::string steps = std::getenv("RAVLEN_HOSTS_BENCH_STEPS")
                                  ? std::getenv("RAVLEN_HOSTS_BENCH_STEPS")
                                  : "palette fleet panel filter";
    const auto runs = [&](const std::string& name) {
        return (" " + steps + " ").find(" " + name + " ") != std::string::npos;
    };
    const std::string config = bench::configOfShape(shape, count);
    if (config.empty() || count <= 0) {
        std::fprintf(stderr,
                     "usage: ravlen-hosts-bench [blocks|line|unanchored|shared-ends|fleet|non-ascii|"
                     "short-line|stars|stars-non-ascii|stars-huge|long-names|long-names-cjk] [COUNT]\n");
        return 2;
    }
    TracingApplication application(argc, argv);
    const char* trace = std::getenv("RAVLEN_HOSTS_BENCH_TRACE");
    const double traceOver = trace ? std::atof(trace) : 0;
    application.setTracing(trace != nullptr, traceOver > 0 && traceOver != 1 ? traceOver : 2);

    char folderTemplate[] = "/tmp/ravlen-hosts-bench-XXXXXX";
    const std::filesystem::path folder = ::mkdtemp(folderTemplate);
    // Removed at every return, after the model (declared later, so destroyed first).
    const std::unique_ptr<const std::filesystem::path, void (*)(const std::filesystem::path*)> removal(
        &folder, [](const std::filesystem::path* path) { std::filesystem::remove_all(*path); });
    const std::filesystem::path home = folder / "home";
    std::filesystem::create_directories(home / ".ssh");
    std::ofstream(home / ".ssh" / "config") << config;
    std::printf("%s of %d: %.1f KB of configuration\n", shape.c_str(), count, double(config.size()) / 1024);

    PanelFactory::install();
    AppEnvironment environment;
    environment.locations = StoreLocations((folder / "data").string());
    environment.secrets = std::make_shared<InMemorySecretStore>();
    environment.screens = [] {
        return std::vector<ScreenDescriptor>{
            ScreenDescriptor(1, "offscreen", Rect{0, 0, 1600, 1000}, 1, true)};
    };
    environment.ask = [](const Question& question) { question.answer(false); };
    environment.windowFactory = workspaceWindowFactory();
    environment.isAppActive = [] { return true; };
    environment.pointer = [] { return std::optional<ScreenPoint>(); };
    environment.homeFolder = home.string();

    Heartbeat beat;
    std::unique_ptr<AppModel> model;
    WindowState* state = nullptr;
    step(
        "read", beat,
        [&] {
            model = std::make_unique<AppModel>(environment);
            AppSettings settings = model->state().settings();
            settings.shellPath = "/bin/cat"; // no shell of the account's, nothing it prints
            model->state().setSettings(settings);
            state = model->windows().openWindow();
        },
        [&] { return model && model->state().hasReadSSHConfig(); });
    std::printf("memory   with the configuration read %.0f MiB\n", residentMiB());

    // The palette and the fleet picker first, so that they can be measured alone: without the panel's
    // steps, which take minutes on some builds.
    if (runs("palette")) {
        // The entries alone, as the palette gathers them when it opens: processor time of this thread.
        const double gatherStart = threadCpuMs();
        const std::size_t entries = model->paletteItems(*state).size();
        std::printf("entries  %zu gathered in %.1f ms of processor time\n", entries,
                    threadCpuMs() - gatherStart);
        CommandPaletteView* palette = rootView(*state)->findChild<CommandPaletteView*>();
        step(
            "palette", beat, [&] { state->setPaletteVisible(true); },
            [&] { return palette && palette->isVisible(); });
        step(
            "query", beat, [&] { QTest::keyClicks(palette->queryField(), QStringLiteral("ssh 99")); },
            [] { return true; });
        step(
            "close", beat, [&] { state->setPaletteVisible(false); }, [] { return true; });
    }
    if (runs("fleet")) {
        step(
            "fleet", beat, [&] { model->requestFleetPicker(*state); },
            [&] {
                auto* sheet = rootView(*state)->findChild<FleetPickerSheet*>();
                return sheet && sheet->isVisible();
            });
        step(
            "cancel", beat, [&] { model->dismissSheet(*state); }, [] { return true; });
    }
    if (runs("open"))
        openFleetStep(*model, *state, beat, folder);
    if (!runs("panel"))
        return 0;

    const double before = residentMiB();
    resetPeak();
    HostsPanelView* panel = nullptr;
    step(
        "open", beat, [&] { model->toggleInspector(InspectorKind::hosts, *state); },
        [&] {
            panel = hostsPanel(*state);
            return panel && panel->isVisible() && !panel->isCheckingKnownHosts();
        });
    const double opened = residentMiB();
    const double peak = peakMiB();
    std::printf("memory   before %.0f MiB, after opening %.0f MiB (+%.0f), peak %.0f MiB (+%.0f)\n", before,
                opened, opened - before, peak, peak - before);
    if (!panel) {
        std::fprintf(stderr, "the hosts panel did not open\n");
        return 1;
    }
    if (runs("refresh")) {
        const double cpuStart = processCpuMs();
        const double refreshBefore = residentMiB();
        resetPeak();
        step(
            "refresh", beat,
            [&] {
                for (int click = 0; click < 5; ++click)
                    QTimer::singleShot(50 * click, [&] {
                        QTest::mouseClick(panel->header()->refreshButton(), Qt::LeftButton);
                    });
            },
            [&] {
                return !model->state().isReadingSSHConfig() && !panel->isCheckingKnownHosts() &&
                       BackgroundCalls::waitForAll(std::chrono::milliseconds(0));
            });
        const double refreshPeak = peakMiB();
        std::printf("refresh  %.0f ms of processor time, peak %.0f MiB (+%.0f)\n", processCpuMs() - cpuStart,
                    refreshPeak, refreshPeak - refreshBefore);
    }
    if (!runs("filter"))
        return 0;
    const char* filterText = std::getenv("RAVLEN_HOSTS_BENCH_FILTER");
    const std::string filter = filterText ? filterText : "99";
    // Settled once the rows in view are the filter's (or, cleared, no longer only those).
    const auto rowsMatch = [&] {
        const std::vector<HostRow*> rows = panel->rows();
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), [&](const HostRow* row) {
            return row->host().label.find(filter) != std::string::npos;
        });
    };
    step(
        "filter", beat, [&] { QTest::keyClicks(panel->filterField(), QString::fromStdString(filter)); },
        rowsMatch);
    step(
        "scroll", beat,
        [&] {
            // By name: the list's own type differs between builds.
            QScrollBar* bar =
                panel->findChild<QAbstractScrollArea*>(QStringLiteral("HostList"))->verticalScrollBar();
            bar->setValue(bar->maximum());
        },
        [] { return true; });
    step(
        "clear", beat, [&] { panel->filterField()->clear(); }, [&] { return !rowsMatch(); });
    step(
        "end", beat,
        [&] {
            QScrollBar* bar =
                panel->findChild<QAbstractScrollArea*>(QStringLiteral("HostList"))->verticalScrollBar();
            bar->setValue(bar->maximum());
        },
        [] { return true; });
    std::printf("memory   at the end %.0f MiB\n", residentMiB());
    return 0;
}
