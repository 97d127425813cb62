#pragma once
// The running application's yes-or-no question: a modal alert in plain text with the confirming
// button as the default and Cancel (Escape).

#include <string>

namespace ravlen::LiveConfirm {

bool ask(const std::string& title, const std::string& message, const std::string& confirmButton);

} // namespace ravlen::LiveConfirm
