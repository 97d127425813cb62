/*
 * Supplies the built-in example snippets, written with the same placeholder syntax that
 * Snippet::render fills in.
 */
#include "SessionStore/SessionStores.h"

namespace ravlen {

const std::vector<Snippet>& SessionStores::starterSnippets() {
    // The list is built on the first call and later calls return the same object. The identifiers
    // are random, so they hold steady within a run but differ in the next.
    static const std::vector<Snippet> starters = {
        {Uuid::random(), "Find large files", "find {{path:.}} -type f -size +{{size:100M}} -exec ls -lh {} +",
         "Lists files above a size.", false},
        {Uuid::random(), "Git log graph", "git log --oneline --graph --decorate -n {{count:30}}", "", false},
        {Uuid::random(), "Listening ports", "lsof -nP -iTCP -sTCP:LISTEN", "", false},
        {Uuid::random(), "Tail a log", "tail -n {{lines:200}} -f {{file}}", "", false},
        {Uuid::random(), "Disk usage by folder", "du -sh {{path:.}}/* | sort -h", "", false},
    };
    return starters;
}

} // namespace ravlen
