#pragma once
// How many sessions to a host are open: the ssh panes of every workspace window whose alias is exactly the
// host's, with a running session. A command line that happens to run ssh or sftp is not counted.

#include <string_view>

namespace ravlen {

class AppWindows;
class PaneSessions;

namespace HostSessions {

int openCount(const AppWindows& windows, const PaneSessions& panes, std::string_view alias);

} // namespace HostSessions
} // namespace ravlen
