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
run() { xvfb-run -a -s "-screen 0 1920x1080x24" "$program" run "$@"; }
value() { awk -v key="$1" '$1 == key { print $2 }'; }
printf '%-12s %10s %10s %7s %7s %11s  %s\n' input "view MB/s" "pty MB/s" "view %" fps "fps 1st s" screen
status=0
for kind in ascii sgr unicode cursor new-unicode; do
  "$program" generate "$kind" "$inputs/$kind" 32
  # Once to warm the page cache, then the measured run; then, for scale, the same output through the
  # pseudo-terminal alone, read and dropped. The font caches start cold in every run (a new process).
  run "$inputs/$kind" >/dev/null || true
  view=$(run "$inputs/$kind") || status=1
  alone=$(run --discard "$inputs/$kind")
  viewRate=$(value MB/s <<<"$view")
  aloneRate=$(value MB/s <<<"$alone")
  printf '%-12s %10s %10s %6.0f%% %7s %11s  %s\n' "$kind" "$viewRate" "$aloneRate" \
    "$(awk -v a="$viewRate" -v b="$aloneRate" 'BEGIN { print 100 * a / b }')" \
    "$(value fps <<<"$view")" "$(value fps-first-second <<<"$view")" "$(value screen <<<"$view")"
done
exit $status
