#pragma once
// What each program this application starts through posix_spawn shares: the call's attributes and file
// actions, released with it, and a start with every signal at its default action and none blocked.

#include <spawn.h>
#include <string>
#include <vector>

namespace ravlen {

class PosixSpawnSetup {
public:
    PosixSpawnSetup();
    ~PosixSpawnSetup();
    PosixSpawnSetup(const PosixSpawnSetup&) = delete;
    PosixSpawnSetup& operator=(const PosixSpawnSetup&) = delete;

    // Every signal at its default action, the C library's own two included (sigfillset leaves those
    // out, and its child would then hand them to the program ignored), and none blocked, whatever this
    // application ignores (SIGPIPE) or the spawning thread blocks; `flags` adds to the attributes'
    // flags. Returns 0 or the error number.
    int startWithDefaultSignals(short flags = 0);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// The texts' characters for an argument or environment vector, ended by a null pointer; valid while the
// texts are neither changed nor moved.
std::vector<char*> nullTerminatedPointers(std::vector<std::string>& texts);

} // namespace ravlen
