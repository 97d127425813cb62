/*
 * A counter rather than a flag, so closing an inner scope keeps user input active until the
 * outermost one has closed too.
 */
#include "TerminalCore/UserInputScope.h"

#include <QEvent>

namespace ravlen::UserInputScope {
namespace {

int openScopes = 0; // GUI thread only

} // namespace

int depth() {
    return openScopes;
}

bool isActive() {
    return openScopes > 0;
}

Open::Open() {
    ++openScopes;
}

Open::~Open() {
    --openScopes;
}

bool isUserInputEvent(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::InputMethod;
}

} // namespace ravlen::UserInputScope
