#pragma once
// Reads a shell's working-directory report (the payload of OSC 7): "file://host/path" or a bare path.
// The report is program output, so anything malformed simply yields nothing.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ravlen::WorkingDirectoryReport {

// The reported directory: a report beginning with "/" as it stands, else the percent-decoded path of
// a "file" URL; nothing for other schemes, unparsable text or an empty path.
std::optional<std::string> path(std::string_view report);

// The host of a "file" URL as written, unless it is empty, "localhost" or (in lower case) one of
// `localHostNames`, the lower-case names of this machine.
std::optional<std::string> remoteHost(std::string_view report, const std::set<std::string>& localHostNames);

} // namespace ravlen::WorkingDirectoryReport
