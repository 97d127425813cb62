/*
 * Runs the chosen callback at once; an empty one is skipped.
 */
#include "AppCore/Question.h"

namespace ravlen {

void Question::answer(bool confirmed) const {
    const auto& callback = confirmed ? onConfirmed : onCancelled;
    if (callback)
        callback();
}

} // namespace ravlen
