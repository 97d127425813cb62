#pragma once
// Where an exported session's text goes: the model asks, a view answers (a file dialog in the running
// application). The question returns at once; the answer comes later on the GUI thread.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ravlen {

class WindowState;

struct ExportChoice {
    std::filesystem::path path;
    bool maskSecrets = true;
    bool operator==(const ExportChoice&) const = default;
};

class ExportDestinations {
public:
    using Answer = std::function<void(std::optional<ExportChoice>)>;
    virtual ~ExportDestinations() = default;

    // Proposes `fileName` with the mask box ticked, in front of the window (or in front of the whole
    // application for a window without a controller). `answer` gets none when the user cancelled.
    virtual void ask(WindowState& window, const std::string& fileName, Answer answer) = 0;
};

} // namespace ravlen
