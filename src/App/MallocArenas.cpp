#include "App/MallocArenas.h"

#include <cstdlib>
#include <malloc.h>

namespace ravlen::MallocArenas {
namespace {

// The main arena for the GUI thread and one that the panes' threads share: parsing allocates little
// in the steady state, so they seldom wait for each other on its lock.
constexpr int arenaLimit = 2;

} // namespace

void limit() {
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr)
        return; // glibc has read it already
    mallopt(M_ARENA_MAX, arenaLimit);
}

} // namespace ravlen::MallocArenas
