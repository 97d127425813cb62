#pragma once
// SIGTERM, SIGINT and SIGHUP delivered on the GUI thread: the handler only writes the signal's
// number to a pipe, which the event loop reads.

#include "Support/UniqueFd.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace ravlen {

class StopSignals final : public QObject {
public:
    explicit StopSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    ~StopSignals() override;

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace ravlen
