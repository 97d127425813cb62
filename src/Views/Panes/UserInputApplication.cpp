/*
 * Holds a user-input scope open while a qualifying event is delivered, so handlers it calls
 * directly run inside the scope, which closes when notify() returns.
 */
#include "Views/Panes/UserInputApplication.h"

#include "TerminalCore/UserInputScope.h"

#include <QEvent>

namespace ravlen {

UserInputApplication::UserInputApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool UserInputApplication::notify(QObject* receiver, QEvent* event) {
    if (event && UserInputScope::isUserInputEvent(*event)) {
        UserInputScope::Open scope;
        return QApplication::notify(receiver, event);
    }
    return QApplication::notify(receiver, event);
}

} // namespace ravlen
