#pragma once
// Every pane parses on its own thread, and glibc gives each new thread that allocates its own malloc
// arena (up to eight per core). A pane's scrollback then lives in an arena of its own whose freed
// pages are rarely returned, so resident memory grows with every pane that ever printed much. Capping
// the arenas keeps the panes' blocks in a shared few.

namespace ravlen::MallocArenas {

// Caps glibc's arenas unless the user set MALLOC_ARENA_MAX, and turns off its fast lists of small freed
// blocks unless the user tunes glibc. Call before any other thread starts.
void limit();

} // namespace ravlen::MallocArenas
