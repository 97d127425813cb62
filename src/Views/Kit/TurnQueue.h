#pragma once
// Calls that each want a turn of the event loop to themselves: they run in the order they came, one per
// turn, from a timer, so what each turn posts (repaints, views' updates) and the other timers come between
// them. A window opening with many panes starts their programs so, rather than all in the turn that
// draws it.

#include <QObject>

#include <functional>

namespace ravlen::TurnQueue {

// Queues `call`, which is dropped once `context` is gone. GUI thread only.
void enqueue(QObject& context, std::function<void()> call);

} // namespace ravlen::TurnQueue
