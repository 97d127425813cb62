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
    // Small blocks freed go straight back to their arena's free lists rather than onto its fast lists:
    // a thread that frees millions of them (a long host list, a large configuration) otherwise leaves
    // them for the next large allocation of the arena to sort out, which may be a paint on the GUI
    // thread, busy for half a second.
    if (std::getenv("GLIBC_TUNABLES") == nullptr)
        mallopt(M_MXFAST, 0);
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr)
        return; // glibc has read it already
    mallopt(M_ARENA_MAX, arenaLimit);
}

} // namespace ravlen::MallocArenas
