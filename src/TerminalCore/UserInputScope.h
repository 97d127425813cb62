#pragma once
// The marker under which bytes a session writes count as typed or pasted by the user: only inside a
// scope does a session report written input as `userInputSent`, which feeds broadcasting. Everything the
// application writes on its own (approved commands, the start-up command, mirrored input) is written
// outside any scope. GUI thread only.

#include <utility>

class QEvent;

namespace ravlen::UserInputScope {

// Nesting depth of the open scopes.
int depth();
bool isActive();

// Holds one scope open for its lifetime, so the depth is lowered however the body is left.
class Open {
public:
    Open();
    ~Open();
    Open(const Open&) = delete;
    Open& operator=(const Open&) = delete;
};

template <class Body> decltype(auto) run(Body&& body) {
    Open scope;
    return std::forward<Body>(body)();
}

// Key presses, and input-method commits (which Linux input methods deliver outside any key event).
bool isUserInputEvent(const QEvent& event);

} // namespace ravlen::UserInputScope
