#pragma once
// Why an ssh pane's connection ended, in the words shown on the pane and in the notification.

#include "PTYProcess/PTYExitStatus.h"

#include <optional>
#include <string>
#include <string_view>

namespace ravlen::SshExitNote {

// The last 12 non-empty lines of the terminal's text (a line of spaces counts), joined by line feeds.
std::string errorText(std::string_view terminalText);

// "alias: " and the classifier's explanation, else "Connection to alias ended.". The exit number is
// the code, or 128 plus the signal. When the error lines name a hop of the profile's jump hosts as the
// connection that failed, the explanation is that hop's: "Jump host hop (on the way to alias): ".
std::string note(const std::string& alias, std::string_view terminalText, PTYExitStatus status,
                 const std::optional<std::string>& proxyJump = std::nullopt);

} // namespace ravlen::SshExitNote
