#pragma once
// The application object for windows whose keys reach terminals: it dispatches every key press and
// input-method event inside a user-input scope. Other events run outside a scope.

#include <QApplication>

namespace ravlen {

class UserInputApplication : public QApplication {
    Q_OBJECT

public:
    UserInputApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ravlen
