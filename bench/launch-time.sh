#!/usr/bin/env bash
# Launch to first window mapped: starts Ravlen five times on a private X server (openbox) and session
# bus, each time with a fresh data folder, and prints every time and the median in milliseconds.
#   bench/launch-time.sh [RAVLEN_BINARY]   (default: build/release/src/App/ravlen)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
binary=${1:-$root/build/release/src/App/ravlen}

if [ -z "${RAVLEN_LAUNCH_BENCH_INNER:-}" ]; then
  RAVLEN_LAUNCH_BENCH_INNER=1 exec "$root/tests/common/with-xvfb" -- dbus-run-session -- "$0" "$binary"
fi

times=()
for run in 1 2 3 4 5; do
  data=$(mktemp -d)
  start=$(date +%s%N)
  "$binary" -RavlenDataDir "$data" -RavlenFresh YES >/dev/null 2>&1 &
  pid=$!
  # Polled every 10 ms: xdotool's own --sync waits half a second between looks.
  mapped=0
  for _ in $(seq 2000); do
    if xdotool search --onlyvisible --class ravlen >/dev/null 2>&1; then mapped=1; break; fi
    sleep 0.01
  done
  if [ $mapped -eq 0 ]; then
    echo "run $run: no window within 20 s" >&2
    kill -9 "$pid" 2>/dev/null || true
    exit 1
  fi
  end=$(date +%s%N)
  times+=($(((end - start) / 1000000)))
  kill -TERM "$pid"
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$data"
  echo "run $run: ${times[-1]} ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
echo "median launch to first window: $median ms"
