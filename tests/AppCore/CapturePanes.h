#pragma once
// Panes whose program runs nothing it is sent: a shell puts the terminal in raw mode without echo and
// hands over to `cat`, which copies every byte it receives into a file, so a test reads exactly what
// the pane's program got.

#include "common/AppTestSupport.h"
#include "common/SessionTestSupport.h"

#include "common/TemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace ravlen::testing {

using ravlen::test::fileText;

// `before` runs first, in the same shell (for example a printf that switches a terminal mode on).
// The program prints "ready" once the terminal is raw.
inline SessionKind capturingKind(const std::filesystem::path& file, const std::string& before = "") {
    return SessionKind::command("sh -c '" + before + "stty raw -echo; printf ready; exec cat > " +
                                file.string() + "'");
}

inline PaneDescriptor capturingPane(const std::filesystem::path& file, const std::string& before = "") {
    PaneDescriptor pane;
    pane.id = PaneID::random();
    pane.kind = capturingKind(file, before);
    return pane;
}

// Starts the pane's program and waits until it copies what it gets.
inline bool startCapturing(AppModel& model, const PaneID& pane) {
    model.panes().startIfNeeded(pane);
    TerminalSession* session = model.panes().session(pane);
    if (!session || !waitUntil([&] { return contains(session->bufferText(), "ready"); }))
        return false;
    // What the program printed before is handled now: its requests have reached the model.
    session->deliverReports();
    return true;
}

// What a capturing pane's program received, read piece by piece.
class Capture {
public:
    explicit Capture(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

    // The bytes received since the last call: a marker written now lands only after all of them.
    // None when the marker never landed.
    std::optional<std::string> next(AppModel& model, const PaneID& pane) {
        const std::string marker = "<end-" + std::to_string(++markers_) + ">";
        TerminalSession* session = model.panes().session(pane);
        if (!session)
            return std::nullopt;
        session->send(marker);
        std::string text;
        if (!waitUntil([&] {
                text = fileText(file_);
                return text.ends_with(marker);
            }))
            return std::nullopt;
        std::string fresh = text.substr(seen_, text.size() - marker.size() - seen_);
        seen_ = text.size();
        return fresh;
    }

private:
    std::filesystem::path file_;
    std::size_t seen_ = 0;
    int markers_ = 0;
};

} // namespace ravlen::testing
