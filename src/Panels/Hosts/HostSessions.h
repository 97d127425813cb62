#pragma once
// How many sessions to a host are open: the ssh panes of every workspace window connected to it with a
// running connection (PaneSessions::connectsTo: the saved host a pane names, else its alias exactly). A
// command line that happens to run ssh or sftp is not counted, nor is the local shell a pane opened
// because the host's profile was refused.

#include "SSHKit/SSHHostProfile.h"

namespace ravlen {

class AppWindows;
class PaneSessions;

namespace HostSessions {

int openCount(const AppWindows& windows, const PaneSessions& panes, const SSHHostProfile& host);

} // namespace HostSessions
} // namespace ravlen
