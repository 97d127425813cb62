#pragma once
// Shared pieces of the terminal view's tests: the application object, a receiver that records reports,
// and helpers that feed the engine and wait for the view to draw.

#include "TerminalEngine/view/TerminalView.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ravlen::testing {

// The one QApplication of the test program (created on first use, offscreen under CTest).
QApplication& application();

// Records every report the view hands over.
class RecordingReceiver : public vt::TerminalReports {
public:
    struct Sent {
        std::string bytes;
        vt::SendKind kind;
    };
    std::vector<Sent> sent;
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> openedLinks;
    int bells = 0;
    std::function<void(std::string_view)> onSend;

    void sizeChanged(int columns, int rows) override { sizes.emplace_back(columns, rows); }
    void send(std::string_view bytes, vt::SendKind kind) override {
        sent.push_back({std::string(bytes), kind});
        if (onSend)
            onSend(bytes);
    }
    void openLink(std::string_view uri, std::string_view) override { openedLinks.emplace_back(uri); }
    void bell() override { ++bells; }

    // Every byte sent, in order, whatever its kind.
    std::string allBytes() const;
    std::string bytesOfKind(vt::SendKind kind) const;
};

// Feeds program output and draws it at once.
void feed(TerminalView& view, std::string_view bytes);

// Runs the event loop until `condition` holds or `timeoutMs` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// The view as drawn, at device pixels.
QImage grab(TerminalView& view);

// The colour at the centre of the given cell's top-left quarter (away from glyph strokes of a space).
QColor colourInCell(TerminalView& view, const QImage& image, int row, int column,
                    QPointF fraction = {0.5, 0.5});

// The screen rows as the engine holds them, with combining marks (trailing blanks trimmed).
std::vector<std::string> screenLines(TerminalView& view);

std::string escaped(std::string_view bytes);

} // namespace ravlen::testing
