/*
 * Sets up what a posix_spawn call needs: initialized attributes and file actions, released by the
 * destructor, and pointer arrays for arguments and environment.
 */
#include "Support/PosixSpawn.h"

#include <csignal>
#include <cstring>

namespace ravlen {

PosixSpawnSetup::PosixSpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
}

PosixSpawnSetup::~PosixSpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

int PosixSpawnSetup::startWithDefaultSignals(short flags) {
    sigset_t all;
    std::memset(&all, 0xff, sizeof all);
    sigset_t none;
    sigemptyset(&none);
    if (const int error = posix_spawnattr_setsigdefault(&attributes, &all); error != 0)
        return error;
    if (const int error = posix_spawnattr_setsigmask(&attributes, &none); error != 0)
        return error;
    // The default set and the mask stored above take effect only with these two flags. The call
    // replaces the whole flag word, so a caller's own flags have to come in through `flags`.
    return posix_spawnattr_setflags(
        &attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

std::vector<char*> nullTerminatedPointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace ravlen
