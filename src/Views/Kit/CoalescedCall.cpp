/*
 * Defers a call to the event loop through a zero timer, with one flag to merge repeated requests.
 */
#include "Views/Kit/CoalescedCall.h"

#include <QTimer>

namespace ravlen {

void CoalescedCall::schedule() {
    if (pending_)
        return;
    pending_ = true;
    QTimer::singleShot(0, &owner_, [this] {
        if (!pending_)
            return;
        // Cleared before the call, so the call itself can schedule another run.
        pending_ = false;
        call_();
    });
}

} // namespace ravlen
