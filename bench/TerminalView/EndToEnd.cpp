// The view in a real window running `cat FILE` on a real pseudo-terminal, timed from the start until the
// program's exit has been processed and the last frame drawn. EndToEnd.sh runs it under Xvfb.
//
//   ravlen-view-e2e generate KIND FILE [MIB]   write an input (ascii, sgr, unicode, cursor), 32 MiB by default
//   ravlen-view-e2e run [--size COLSxROWS] [--discard] FILE   --discard: read the output and drop it (the
//                                                    pseudo-terminal's own speed, for scale)
//   ravlen-view-e2e shot FILE OUT.png [PX]      feed FILE to a 100x30 view (font of PX pixels) and save what it draws

#include "InputGenerator.h"
#include "TerminalEngine/view/PtyChild.h" // the tests' pseudo-terminal helper (tests/ is on the include path)
#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace ravlen;

// Answers the program's queries through the pseudo-terminal, as the session will.
class PtyWriter : public vt::TerminalReports {
public:
    testing::PtyChild* child = nullptr;
    void send(std::string_view bytes, vt::SendKind) override {
        if (child) child->write(bytes);
    }
    void sizeChanged(int columns, int rows) override {
        if (child) child->resize(columns, rows);
    }
};

int generate(int argc, char** argv) {
    if (argc < 4) return 2;
    const auto kind = bench::inputKindNamed(argv[2]);
    if (!kind) {
        std::fprintf(stderr, "unknown input kind %s (ascii, sgr, unicode, cursor)\n", argv[2]);
        return 2;
    }
    const std::size_t mebibytes = argc > 4 ? std::stoul(argv[4]) : 32;
    const std::string input = bench::generateInput(*kind, mebibytes << 20);
    std::ofstream out(argv[3], std::ios::binary);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    return out ? 0 : 1;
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
            if (std::sscanf(argv[++index], "%dx%d", &columns, &rows) != 2) return 2;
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
    while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    QElapsedTimer timer;
    timer.start();
    const int framesBefore = view.framesPainted();
    auto child = testing::PtyChild::start({"/bin/cat", file}, {"TERM=xterm-256color"}, view.columns(), view.rows(),
                                          discard ? nullptr : view.terminal());
    if (!child) {
        std::fprintf(stderr, "cannot start cat on a pseudo-terminal\n");
        return 1;
    }
    writer.child = child.get();
    // Wait in the event loop (which paints as output arrives), checking for the end now and then.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (child->exited() && child->outputEnded()) app.quit();
    });
    poll.start();
    app.exec();
    view.flushOutput();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double megabytes = double(child->bytesRead()) / 1e6;
    std::printf("MB/s %.1f\nbytes %llu\nseconds %.3f\nframes %d\n", megabytes / seconds,
                static_cast<unsigned long long>(child->bytesRead()), seconds, view.framesPainted() - framesBefore);
    writer.child = nullptr;
    return 0;
}

int shot(int argc, char** argv) {
    if (argc < 4) return 2;
    std::ifstream in(argv[2], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QApplication app(argc, argv);
    QFont font = TerminalView::defaultFont();
    if (argc > 4) font.setPixelSize(std::stoi(argv[4]));
    TerminalView view(vt::TerminalOptions{}, font);
    view.resize(view.sizeForGrid(100, 30));
    view.show();
    view.terminal()->feed(bytes);
    view.flushOutput();
    return view.grab().save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "generate") return generate(argc, argv);
    if (command == "run") return run(argc, argv);
    if (command == "shot") return shot(argc, argv);
    std::fprintf(stderr, "usage: %s generate KIND FILE [MIB] | run [--size COLSxROWS] FILE\n", argv[0]);
    return 2;
}
