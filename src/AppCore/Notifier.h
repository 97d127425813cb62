#pragma once
// Desktop notifications. "Authorized" means a notification server answers: the desktop has no
// per-application permission to ask for.

#include "TerminalCore/ObservedFields.h"

#include <QObject>

#include <functional>
#include <string>

namespace ravlen {

class Notifier : public QObject, public ObservedFields<Notifier> {
    Q_OBJECT

public:
    using QObject::QObject;

    bool authorized() const { return authorized_; }
    // Asks again whether a server answers; `authorized` follows when the answer comes.
    virtual void refreshAuthorization() = 0;
    // The same, with the answer handed to `done` (false when no server answers).
    virtual void requestAuthorization(std::function<void(bool granted)> done) = 0;
    // Whether there is a desktop to ask at all; without one a request would be refused at once.
    virtual bool canRequestAuthorization() const { return true; }
    // Shows a notification at once, without sound; a failure is not reported.
    virtual void post(const std::string& title, const std::string& body) = 0;

signals:
    void authorizedChanged();

protected:
    void setAuthorized(bool authorized) { assign(authorized_, authorized, &Notifier::authorizedChanged); }

private:
    bool authorized_ = false;
};

} // namespace ravlen
