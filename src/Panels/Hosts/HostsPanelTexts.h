#pragma once
// The fixed texts of the hosts panel, and the one that counts sessions.

#include <string>

namespace ravlen::HostsPanelTexts {

inline constexpr const char* title = "SSH Hosts";
inline constexpr const char* subtitle = "Uses the system OpenSSH, your agent and ~/.ssh/config";
inline constexpr const char* filterPlaceholder = "Filter";
inline constexpr const char* add = "Add\u2026";
inline constexpr const char* fleet = "Fleet\u2026";
inline constexpr const char* fleetHelp = "Open several hosts in a grid";
inline constexpr const char* noHosts = "No hosts.";
// In place of noHosts while ~/.ssh/config is read: its hosts are still to come.
inline constexpr const char* readingConfig = "Reading the SSH configuration\u2026";
inline constexpr const char* favorite = "Favorite";
inline constexpr const char* openInSplit = "Open in a split";
inline constexpr const char* connectInNewTab = "Connect in a new tab";
inline constexpr const char* keyKnown = "Host key present in known_hosts";
inline constexpr const char* keyUnknown =
    "Not in known_hosts yet: OpenSSH will show the key fingerprint and ask you to verify it";
inline constexpr const char* connectMenuItem = "Connect in New Tab";
inline constexpr const char* sftpMenuItem = "Open SFTP in New Tab";
inline constexpr const char* editMenuItem = "Edit\u2026";
inline constexpr const char* deleteMenuItem = "Delete";
// The detail line of a host whose name is longer than ssh is ever given (it cannot be opened).
inline constexpr const char* hostTooLong = "Name too long to open (over 255 bytes)";

// "No open session", or "3 open session(s)".
std::string sessionsToolTip(int openSessions);

} // namespace ravlen::HostsPanelTexts
