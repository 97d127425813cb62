#pragma once
// The short-lived badge of a pane whose foreground job just finished.

#include "Support/Uuid.h"

#include <string>

namespace ravlen {

struct CommandCompletion {
    Uuid id = Uuid::random();
    std::string name;    // the finished program's name
    double duration = 0; // seconds
    bool operator==(const CommandCompletion&) const = default;
};

} // namespace ravlen
