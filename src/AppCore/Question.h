#pragma once
// A yes-or-no question put to the user as an alert, with what each answer does. The alert is opened
// without waiting for it, so the asker goes on at once and acts in the answer's callback.

#include "Support/Identifiers.h"

#include <functional>
#include <optional>
#include <string>

namespace ravlen {

struct Question {
    std::string title;
    std::string message;
    std::string confirmButton;
    // The window the alert belongs to (it blocks only that window); none: the application's.
    std::optional<WindowID> window;
    std::function<void()> onConfirmed;
    std::function<void()> onCancelled; // may be empty

    // Runs the answer's callback, if it has one.
    void answer(bool confirmed) const;
};

} // namespace ravlen
