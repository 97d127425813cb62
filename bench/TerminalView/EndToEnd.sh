#!/usr/bin/env bash
# End-to-end throughput of the terminal view: a real window under Xvfb running `cat` of a 32 MiB file on a real
# pseudo-terminal, for each input kind. Builds the Release benchmarks first.
#   bench/TerminalView/EndToEnd.sh [BUILD_DIR]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVLEN_BENCH=ON -DRAVLEN_TESTS=OFF >/dev/null
cmake --build "$build" --target ravlen-view-e2e >/dev/null
program="$build/bench/TerminalView/ravlen-view-e2e"

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
for kind in ascii sgr unicode cursor; do
  "$program" generate "$kind" "$inputs/$kind" 32
  # Once to warm the page cache and the font caches, then the measured run; then, for scale, the same output
  # through the pseudo-terminal alone, read and dropped.
  xvfb-run -a -s "-screen 0 1920x1080x24" "$program" run "$inputs/$kind" >/dev/null
  view=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$program" run "$inputs/$kind" | tr '\n' ' ')
  alone=$(xvfb-run -a -s "-screen 0 1920x1080x24" "$program" run --discard "$inputs/$kind" | head -1)
  printf '%-8s %s| pty alone: %s\n' "$kind" "$view" "$alone"
done
