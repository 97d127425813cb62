#pragma once
// How many sessions to a host are open: the ssh panes of every workspace window whose alias is exactly the
// host's, with a running connection. A command line that happens to run ssh or sftp is not counted, nor
// is the local shell a pane opened because the host's profile was refused.

#include <string_view>

namespace ravlen {

class AppWindows;
class PaneSessions;

namespace HostSessions {

int openCount(const AppWindows& windows, const PaneSessions& panes, std::string_view alias);

} // namespace HostSessions
} // namespace ravlen
