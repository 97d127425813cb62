#pragma once
// Running a helper program (xdotool, xclip) from a widget test while the event loop keeps turning, so
// the test's own windows and clipboard go on answering the X server meanwhile.

#include "common/WaitUntil.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace ravlen::test {

// The program's standard output once it exited with status 0; none when it failed, could not start
// or ran longer than `limit` (it is killed then).
inline std::optional<QByteArray> runProgram(const QString& program, const QStringList& arguments,
                                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return std::nullopt;
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, limit)) {
        process.kill();
        process.waitForFinished(2000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace ravlen::test
