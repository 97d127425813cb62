// The view in a real window running `cat FILE` on a real pseudo-terminal, timed from the start until the
// program's exit has been processed and the last frame painted on the window. Afterwards the drawn grid is
// compared with a second view given the same output directly: a run whose screen does not end with the
// input's last lines fails. EndToEnd.sh runs it under Xvfb.
//
//   ravlen-view-e2e generate KIND FILE [MIB]   write an input (ascii, sgr, unicode, cursor, osc,
//   new-unicode),
//                                              32 MiB by default
//   ravlen-view-e2e run [--size COLSxROWS] [--discard] FILE   --discard: read the output and drop it (the
//                                                    pseudo-terminal's own speed, for scale)
//   ravlen-view-e2e shot FILE OUT.png [PX]      feed FILE to a 100x30 view (font of PX pixels) and save what
//   it draws
//   ravlen-view-e2e frames [--size COLSxROWS] [--chunk BYTES] [--frames N] FILE
//                                               FILE fed in chunks (64 KiB), each followed by one frame drawn
//                                               and painted, N of them (100); with QT_QPA_PLATFORM=offscreen
//                                               and no clock involved, so that callgrind's instruction
//                                               counts per frame do not depend on the machine's load

#include "Inputs.h"
#include "Support/Files.h"
#include "TerminalEngine/view/PtyChild.h" // the tests' pseudo-terminal helper (tests/ is on the include path)
#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>

namespace {

using namespace ravlen;

// CPU time of the calling thread: what the GUI thread spent, however busy the machine.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Answers the program's queries through the pseudo-terminal, as the session will.
class PtyWriter : public vt::TerminalReports {
public:
    testing::PtyChild* child = nullptr;
    void send(std::string_view bytes, vt::SendKind) override {
        if (child)
            child->write(bytes);
    }
    void sizeChanged(int columns, int rows) override {
        if (child)
            child->resize(columns, rows);
    }
};

int generate(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const auto kind = caseFromText<vt::bench::InputKind>(argv[2]);
    if (!kind) {
        std::fprintf(stderr, "unknown input kind %s (ascii, sgr, unicode, cursor, osc, new-unicode)\n",
                     argv[2]);
        return 2;
    }
    const std::size_t mebibytes = argc > 4 ? std::stoul(argv[4]) : 32;
    const std::string input = vt::bench::generate(*kind, mebibytes << 20);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    return out ? 0 : 1;
}

// The view's drawn grid against a second view of the same size given the file's bytes as the pseudo-terminal
// delivers them (LF as CR LF). Cursors are hidden in both: focus changes how a cursor is drawn.
bool drawnGridIsTheInputsEnd(TerminalView& view, const std::string& file) {
    const auto bytes = files::readAll(file);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", bytes.error().message.c_str());
        return false;
    }
    std::string delivered;
    delivered.reserve(bytes->size() + bytes->size() / 16);
    for (const char byte : *bytes) {
        if (byte == '\n')
            delivered += '\r';
        delivered += byte;
    }
    const std::string hideCursor = "\x1b[?25l";
    TerminalView reference;
    reference.resize(view.size());
    reference.show();
    reference.terminal()->feed(delivered + hideCursor);
    reference.flushOutput();
    view.terminal()->feed(hideCursor);
    view.flushOutput();
    const CellMetrics& metrics = view.cellMetrics();
    const QRect grid(0, 0, view.columns() * metrics.width, view.rows() * metrics.height);
    if (reference.columns() != view.columns() || reference.rows() != view.rows())
        return false;
    const QImage drawn = view.grab(grid).toImage();
    const QImage expected = reference.grab(grid).toImage();
    if (drawn == expected)
        return true;
    if (const QByteArray keep = qgetenv("RAVLEN_E2E_KEEP_SCREENS"); !keep.isEmpty()) {
        drawn.save(QString::fromLocal8Bit(keep) + QStringLiteral("-drawn.png"));
        expected.save(QString::fromLocal8Bit(keep) + QStringLiteral("-expected.png"));
    }
    return false;
}

int run(int argc, char** argv) {
    int columns = 120;
    int rows = 40;
    std::string file;
    bool discard = false;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--discard") {
            discard = true;
        } else if (argument == "--size" && index + 1 < argc) {
            if (std::sscanf(argv[++index], "%dx%d", &columns, &rows) != 2)
                return 2;
        } else {
            file = argument;
        }
    }
    struct stat info {};
    if (file.empty() || stat(file.c_str(), &info) != 0) {
        std::fprintf(stderr, "no input file\n");
        return 2;
    }
    QApplication app(argc, argv);
    TerminalView view;
    PtyWriter writer;
    view.setReportReceiver(&writer);
    view.resize(view.sizeForGrid(columns, rows));
    view.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuSeconds();
    double cpuSeconds = 0;
    const int framesBefore = view.framesPainted();
    // Frames while the first second of output arrives (new glyphs are met then).
    int framesInFirstSecond = -1;
    QTimer::singleShot(1000, &view, [&] { framesInFirstSecond = view.framesPainted() - framesBefore; });
    auto child = testing::PtyChild::start({"/bin/cat", file}, {"TERM=xterm-256color"}, view.columns(),
                                          view.rows(), discard ? nullptr : view.terminal());
    if (!child) {
        std::fprintf(stderr, "cannot start cat on a pseudo-terminal\n");
        return 1;
    }
    writer.child = child.get();
    // Wait in the event loop (which paints as output arrives), checking for the end now and then. At the end
    // the last output is drawn and painted on the window, still shown, before the clock stops.
    qint64 nanoseconds = 0;
    bool screenMatches = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!child->exited() || !child->outputEnded())
            return;
        poll.stop();
        if (!discard) {
            view.flushOutput();
            view.repaint();
        }
        nanoseconds = timer.nsecsElapsed();
        cpuSeconds = threadCpuSeconds() - cpuBefore;
        // Checked while the window is still shown (quitting hides it, and a hidden view draws nothing).
        if (!discard)
            screenMatches = drawnGridIsTheInputsEnd(view, file);
        app.quit();
    });
    poll.start();
    app.exec();
    const double seconds = nanoseconds / 1e9;
    const double megabytes = double(child->bytesRead()) / 1e6;
    const int frames = view.framesPainted() - framesBefore;
    if (framesInFirstSecond < 0)
        framesInFirstSecond = frames; // the run took less than a second
    std::printf("MB/s %.1f\nbytes %llu\nseconds %.3f\nframes %d\nfps %.1f\nfps-first-second %.1f\n"
                "gui-cpu-ms-per-frame %.2f\n",
                megabytes / seconds, static_cast<unsigned long long>(child->bytesRead()), seconds, frames,
                frames / seconds, framesInFirstSecond / std::min(1.0, seconds),
                frames > 0 ? cpuSeconds * 1000 / frames : 0.0);
    writer.child = nullptr;
    if (discard)
        return 0;
    std::printf("screen %s\n", screenMatches ? "ok" : "DIFFERS");
    return screenMatches ? 0 : 1;
}

int shot(int argc, char** argv) {
    if (argc < 4)
        return 2;
    const auto bytes = files::readAll(argv[2]);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", bytes.error().message.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QFont font = TerminalView::defaultFont();
    if (argc > 4)
        font.setPixelSize(std::stoi(argv[4]));
    TerminalView view(vt::TerminalOptions{}, font);
    view.resize(view.sizeForGrid(100, 30));
    view.show();
    view.terminal()->feed(*bytes);
    view.flushOutput();
    return view.grab().save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}

// Frames of streamed output without the clock: each chunk parsed on the GUI thread (not part of a frame),
// then the frame drawn with every glyph made and painted. Collect only the frames with
// `valgrind --tool=callgrind --toggle-collect='*TerminalView::flushOutput*'
// --toggle-collect='*QWidget::repaint*'`.
int frames(int argc, char** argv) {
    int columns = 120;
    int rows = 40;
    std::size_t chunk = 64 * 1024;
    int count = 100;
    std::string file;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--size" && index + 1 < argc) {
            if (std::sscanf(argv[++index], "%dx%d", &columns, &rows) != 2)
                return 2;
        } else if (argument == "--chunk" && index + 1 < argc) {
            chunk = std::stoul(argv[++index]);
        } else if (argument == "--frames" && index + 1 < argc) {
            count = std::stoi(argv[++index]);
        } else {
            file = argument;
        }
    }
    const auto bytes = files::readAll(file);
    if (!bytes) {
        std::fprintf(stderr, "%s\n", bytes.error().message.c_str());
        return 2;
    }
    QApplication app(argc, argv);
    TerminalView view;
    view.resize(view.sizeForGrid(columns, rows));
    view.show();
    view.flushOutput();
    view.repaint();
    const std::string_view input(*bytes);
    QElapsedTimer timer;
    qint64 framing = 0;
    int drawn = 0;
    for (std::size_t offset = 0; drawn < count && offset < input.size(); offset += chunk, ++drawn) {
        view.terminal()->feed(input.substr(offset, chunk));
        timer.start();
        view.flushOutput();
        view.repaint();
        framing += timer.nsecsElapsed();
    }
    std::printf("frames %d\nms-per-frame %.3f\n", drawn, drawn ? framing / 1e6 / drawn : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "generate")
        return generate(argc, argv);
    if (command == "run")
        return run(argc, argv);
    if (command == "shot")
        return shot(argc, argv);
    if (command == "frames")
        return frames(argc, argv);
    std::fprintf(
        stderr,
        "usage: %s generate KIND FILE [MIB] | run [--size COLSxROWS] FILE | shot FILE OUT.png [PX] | "
        "frames [--size COLSxROWS] [--chunk BYTES] [--frames N] FILE\n",
        argv[0]);
    return 2;
}
