/*
 * Helpers that let a test drive a terminal view without a real display and read back what came of
 * it. Bytes go in through the view's terminal and are flushed to the view. Results come out as an
 * image with colours sampled from it, as text rows read from the engine, or as the reports a
 * receiver stored. The application object has to exist before any widget, so a test program calls
 * for it first.
 */
#include "ViewTestSupport.h"

#include "Support/Utf8.h"

#include <QThread>

namespace ravlen::testing {

QApplication& application() {
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "TerminalViewTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Qt reads the platform name while the application is constructed, so it is set first. A
        // non-empty value from the environment is kept.
        qputenv("QT_QPA_PLATFORM",
                qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::string RecordingReceiver::allBytes() const {
    std::string out;
    for (const Sent& item : sent)
        out += item.bytes;
    return out;
}

std::string RecordingReceiver::bytesOfKind(vt::SendKind kind) const {
    std::string out;
    for (const Sent& item : sent) {
        if (item.kind == kind)
            out += item.bytes;
    }
    return out;
}

void feed(TerminalView& view, std::string_view bytes) {
    view.terminal()->feed(bytes);
    view.flushOutput();
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // running events, and one met during the last round still counts.
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

QImage grab(TerminalView& view) {
    view.flushOutput();
    return view.grab().toImage();
}

QColor colourInCell(TerminalView& view, const QImage& image, int row, int column, QPointF fraction) {
    const QRect cell = view.cellRect(row, column);
    const qreal ratio = image.devicePixelRatio();
    // The cell rectangle is in logical pixels and the image in device pixels. With left 10, width
    // 8, fraction 0.5 and ratio 2, x is (10 + 4) * 2 = 28.
    const QPoint point(int((cell.left() + cell.width() * fraction.x()) * ratio),
                       int((cell.top() + cell.height() * fraction.y()) * ratio));
    return image.pixelColor(point);
}

std::vector<std::string> screenLines(TerminalView& view) {
    std::vector<std::string> lines;
    auto access = view.terminal()->lock();
    std::vector<vt::Cell> cells;
    for (int row = 0; row < access.rows(); ++row) {
        access.copyRow(row, cells);
        std::string line;
        for (const vt::Cell& cell : cells) {
            // Zero-width cells add no text, so a position in the string need not equal the screen
            // column.
            if (cell.width() == 0)
                continue;
            utf8::append(line, cell.codepoint == 0 ? U' ' : cell.codepoint);
            if (const vt::CellExtra* extra = cell.extra ? access.extra(cell.extra) : nullptr) {
                for (const char32_t mark : extra->combining)
                    utf8::append(line, mark);
            }
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string escaped(std::string_view bytes) {
    std::string out;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control bytes.
    // They pass through unchanged, while 0x0d becomes \x0d.
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            out += "\\e";
        } else if (c < 0x20 || c == 0x7f) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace ravlen::testing

// fontconfig keeps its configuration for the life of the process; LeakSanitizer would report it at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
