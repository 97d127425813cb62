// How long a program in a session waits for the answer to a cursor position query (ESC [ 6 n), with a
// terminal view showing the session as a pane does: the session hears the engine and the view draws on
// its content changes. The program is ravlen-reply-probe, which times each round itself.
//
//   ravlen-reply-bench PROBE [ROUNDS]
//
// Prints one line per kind of round: asked on an idle screen, and asked right after 2000 bytes of text
// (a frame due when the query arrives): the median, 90th percentile and maximum in microseconds, and how
// many rounds were answered. Runs on the offscreen platform unless QT_QPA_PLATFORM names another.

#include "TerminalCore/TerminalSession.h"
#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace ravlen;

// The probe's result line, or none when it did not finish within two minutes.
std::string runProbe(const std::string& probe, int rounds, int lead) {
    QTemporaryDir folder;
    const std::string result = folder.path().toStdString() + "/reply";
    TerminalSession session(
        PaneID::random(),
        LaunchRequest::program(probe, {result, std::to_string(rounds), std::to_string(lead)}), std::nullopt,
        {}, 1000, "bench");
    TerminalView view(session.terminal());
    view.setReportReceiver(&session);
    QObject::connect(&session, &TerminalSession::contentChanged, &view, &TerminalView::contentChanged);
    view.resize(800, 480);
    view.show();
    session.sizeChanged(view.columns(), view.rows());

    bool ended = false;
    QObject::connect(&session, &TerminalSession::exited, [&ended] { ended = true; });
    session.start();
    QElapsedTimer waited;
    waited.start();
    while (!ended && waited.elapsed() < 120'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 100);
    std::ifstream file(result);
    std::string line;
    std::getline(file, line);
    return ended ? line : std::string();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ravlen-reply-bench PROBE [ROUNDS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string probe = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 200;
    std::printf("%-14s %8s %8s %8s %8s\n", "asked", "median", "p90", "max", "answered");
    for (const int lead : {0, 2000}) {
        const std::string line = runProbe(probe, rounds, lead);
        int median = 0, p90 = 0, max = 0, answered = 0;
        std::sscanf(line.c_str(), "%d %d %d %d", &median, &p90, &max, &answered);
        std::printf("%-14s %8d %8d %8d %8d\n", lead == 0 ? "idle" : "after 2000 B", median, p90, max,
                    answered);
    }
    return 0;
}
