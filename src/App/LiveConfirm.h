#pragma once
// The running application's yes-or-no question: an alert in plain text with the confirming button as
// the default and Cancel (Escape), modal to its window and opened without waiting for it.

#include "AppCore/Question.h"

class QWidget;

namespace ravlen::LiveConfirm {

// Opens the alert over `parent` (none: a free-standing alert) and returns at once. Exactly one of the
// question's answers runs: the button chosen, or cancel when the alert goes unanswered (its window
// closed under it).
void ask(Question question, QWidget* parent);

} // namespace ravlen::LiveConfirm
