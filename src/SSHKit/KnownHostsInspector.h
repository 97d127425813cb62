#pragma once
// Whether a host's key is already recorded in the user's known-hosts files, asked of ssh-keygen
// (the application never parses a known-hosts file itself). Every failure gives indeterminate.

#include "RavProcess/ProcessRunner.h"
#include "Support/CaseText.h"
#include "Support/Result.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct SSHProcessResult {
    std::int32_t exitStatus = 0; // -1 when the run was stopped by its time limit
    std::string standardOutput;
    std::string standardError;
    bool operator==(const SSHProcessResult&) const = default;
};

// Runs a tool for the SSH module; a fake stands in for it in tests.
class SSHProcessRunning {
public:
    virtual ~SSHProcessRunning() = default;
    virtual Result<SSHProcessResult, ProcessRunError> run(const std::string& executable,
                                                          const std::vector<std::string>& arguments,
                                                          std::stop_token stop) const = 0;
};

// The bounded process runner with the application's environment and folder, 10 s and 1 MiB per stream.
class SystemProcessRunner final : public SSHProcessRunning {
public:
    Result<SSHProcessResult, ProcessRunError> run(const std::string& executable,
                                                  const std::vector<std::string>& arguments,
                                                  std::stop_token stop) const override;
};

enum class KnownHostStatus { known, unknown, indeterminate };

template <> struct CaseNames<KnownHostStatus> {
    static constexpr std::array<std::string_view, 3> names{"known", "unknown", "indeterminate"};
};

struct KnownHostsInspector {
    static constexpr std::string_view sshKeygenPath = "/usr/bin/ssh-keygen";

    std::shared_ptr<const SSHProcessRunning> runner;
    // A file to search instead of ssh-keygen's defaults. Note that ssh-keygen finds the default
    // file under the password database's home folder, not under $HOME.
    std::optional<std::string> knownHostsFile;

    // Nothing when the host, port or file is refused.
    std::optional<std::vector<std::string>> arguments(std::string_view host,
                                                      std::optional<std::int64_t> port) const;
    // Blocks while ssh-keygen runs: call it off the user-interface thread. Never fails.
    KnownHostStatus status(std::string_view host, std::optional<std::int64_t> port,
                           std::stop_token stop = {}) const;
};

} // namespace ravlen
