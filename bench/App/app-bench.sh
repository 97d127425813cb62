#!/usr/bin/env bash
# The application itself on a private X server (openbox) and session bus, each run with a fresh data folder
# whose settings make every pane run a small shell script of this benchmark. Not run by CI.
#
#   bench/App/app-bench.sh [RAVLEN] [OTHER_RAVLEN]
#
# RAVLEN defaults to build/bench/src/App/ravlen. With OTHER_RAVLEN (another build, e.g. of main) every
# measure runs for both, one right after the other, so the two see the same machine load. Prints:
#   launch     start to window mapped, and to the first pane's shell started (median of 5), fresh and
#              restoring a last session of three tabs
#   idle cpu   CPU seconds over 30 s of an idle one-pane window, blink off and on: the application's own
#              threads, and on a row of their own the processes it started and waited for (git, from the
#              pane's directory; in clock ticks of 10 ms)
#   git idle   an idle one-pane window, blink off, its pane in a small git work tree with one changed file,
#              per 30 s after the status bar's first reads: the CPU seconds of the processes it started and
#              waited for (in clock ticks of 10 ms), then, over the next 30 s, the git processes it started and
#              how many of them listed git's configuration (counted with strace attached to every thread);
#              three rounds, the builds taking turns
#   memory     resident MiB idle with one pane, after 10,000 lines in one pane, and after 10,000 lines in
#              each of eight panes (as many as the window takes; with the per-pane cost beyond the one-pane
#              window), for plain lines and for lines with a colour change every few cells
#   throughput MB/s of `cat` of each engine benchmark input in the pane, started once the window is shown;
#              beside it, when the benchmark tree has ravlen-view-e2e, the bare view and the pseudo-terminal
#              alone on the same file and grid (median of RAVLEN_APP_BENCH_REPEAT runs, default 5); with
#              RAVLEN_APP_BENCH_LOAD=N all of it again beside N busy processes (a fixed extra load)
#   typing     milliseconds from a key sent through the X server's test extension to the window's first
#              damage after it, over 60 keys typed into an idle shell (ravlen-typing-probe): median, 90th
#              percentile (the slowest tenth start there) and maximum, median of 3 runs
#   reply      microseconds from a program writing a cursor position query (ESC [ 6 n) to its reading the
#              reply, over 200 rounds of ravlen-reply-probe: asked on an idle screen, and right after
#              drawing 2000 bytes (a repaint due); median, 90th percentile and maximum, median of 3 runs
# RAVLEN_APP_BENCH_PARTS names the measures to run (default: launch idle gitidle typing memory throughput reply), and
# RAVLEN_APP_BENCH_INPUTS the throughput inputs (default: ascii sgr unicode cursor).
# The machine's load is printed first and last: state it with the figures.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
after=$(realpath "${1:-$root/build/bench/src/App/ravlen}")
before=${2:+$(realpath "$2")}
e2e=$root/build/bench/bench/TerminalView/ravlen-view-e2e
probe=$root/build/bench/bench/App/ravlen-reply-probe
typingProbe=$root/build/bench/bench/App/ravlen-typing-probe

if [ -z "${RAVLEN_APP_BENCH_INNER:-}" ]; then
  RAVLEN_APP_BENCH_INNER=1 exec "$root/tests/common/with-xvfb" -- dbus-run-session -- "$0" "$after" ${before:+"$before"}
fi

work=$(mktemp -d)
pid=""
busy=() # the fixed extra load's processes, while they run
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

binaries=("$after")
[ -n "$before" ] && binaries+=("$before")
label() { [ "$1" = "$after" ] && echo after || echo before; }

# A fresh data folder whose panes run `pane.sh` with the given job; the pane writes its marks into $work/marks.
# With `gated`, the job waits (at most 60 s) until the benchmark creates $work/go.
prepare() { # blink(true|false), job, [gated]
  local blink=$1 job=$2 gate=""
  [ "${3:-}" = gated ] && gate="i=0; while [ ! -e $work/go ] && [ \$i -lt 6000 ]; do sleep 0.01; i=\$((i + 1)); done"
  rm -rf "$work/data" "$work/marks" "$work/go"
  mkdir -p "$work/data" "$work/marks"
  cat >"$work/pane.sh" <<EOF
#!/bin/sh
marks=$work/marks
$gate
stty size >"\$marks/size.\$\$"
date +%s%N >"\$marks/started.\$\$"
$job
date +%s%N >"\$marks/done.\$\$"
exec /bin/sh
EOF
  chmod +x "$work/pane.sh"
  cat >"$work/data/settings.json" <<EOF
{"payload": {"cursorBlink": $blink, "shellPath": "$work/pane.sh", "loginShell": false,
 "restoreWorkspaceOnLaunch": false, "scrollbackLines": 10000}, "schemaVersion": 1}
EOF
}

start() { # binary, extra arguments; with fresh=NO the last session is restored
  local binary=$1
  shift
  "$binary" -RavlenDataDir "$work/data" -RavlenFresh "${fresh:-YES}" "$@" >/dev/null 2>&1 &
  pid=$!
}

stop() {
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Polled every 10 ms for at most `limit` seconds.
waitFor() { # limit, command...
  local limit=$1
  shift
  for _ in $(seq $((limit * 100))); do
    "$@" && return 0
    sleep 0.01
  done
  return 1
}
# While output is timed: polled every 100 ms with shell builtins and `sleep` alone, as the programs
# `waitFor` starts every 10 ms would load the machine the timed run shares.
waitForMark() { # limit, name
  local limit=$1 name=$2
  for _ in $(seq $((limit * 10))); do
    compgen -G "$work/marks/$name.*" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}
mapped() { xdotool search --onlyvisible --class ravlen >/dev/null 2>&1; }
# Starts a gated job's build and lets the job go once the window is shown and settled.
startThenGo() { # binary
  start "$1"
  waitFor 20 mapped || { echo "no window within 20 s" >&2; exit 1; }
  sleep 1
  touch "$work/go"
}
marks() { ls "$work/marks" 2>/dev/null | grep -c "^$1\." || true; }
atLeast() { [ "$(marks "$1")" -ge "$2" ]; }
# Every pane that started (at least two) has finished its job.
allDone() { local started; started=$(marks started); [ "$started" -ge 2 ] && [ "$(marks done)" -ge "$started" ]; }
# Each thread's time on a CPU in nanoseconds (the clock ticks of /proc/PID/stat are 10 ms), "tid nanoseconds"
# a line, and the seconds the threads used between two such readings: a thread that ended in between is left
# out rather than counted as a loss.
threadTimes() { for task in /proc/"$pid"/task/*; do echo "${task##*/} $(cut -d' ' -f1 "$task/schedstat" 2>/dev/null)"; done; }
threadSecondsBetween() { # first, second
  awk 'NR == FNR { start[$1] = $2; next } { sum += $2 - (($1 in start) ? start[$1] : 0) } END { printf "%.4f", sum / 1e9 }' "$1" "$2"
}
# CPU time of the children the process has waited for, in seconds (clock ticks of 10 ms).
childSeconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.2f", ($14 + $15) / hz }' "/proc/$pid/stat"
}
rssMiB() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

parts=" ${RAVLEN_APP_BENCH_PARTS:-launch idle gitidle typing memory throughput reply} "
runs() { [[ $parts == *" $1 "* ]]; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

if runs launch; then
  echo "== launch (ms, median of 5)"
  # One launch from the data folder as it is: start to mapped and to the first shell, in ms, into $work/launch.
  timeLaunch() { # name, binary
    local begin shown prompt
    begin=$(date +%s%N)
    start "$2"
    waitFor 20 mapped || { echo "$1: no window within 20 s" >&2; exit 1; }
    shown=$(date +%s%N)
    waitFor 20 atLeast started 1 || { echo "$1: no shell within 20 s" >&2; exit 1; }
    prompt=$(ls "$work"/marks/started.* | head -1 | xargs cat)
    echo "$1 $(((shown - begin) / 1000000)) $(((prompt - begin) / 1000000))" >>"$work/launch"
    stop
  }
  for run in 1 2 3 4 5; do
    for binary in "${binaries[@]}"; do
      prepare false ":"
      timeLaunch "$(label "$binary")" "$binary"
    done
  done
  # Restoring a last session of three tabs: seeded once per build (the autosave writes it), then copied
  # into every measured run, since a run may rewrite it.
  for binary in "${binaries[@]}"; do
    prepare false ":"
    sed -i 's/"restoreWorkspaceOnLaunch": false/"restoreWorkspaceOnLaunch": true/' "$work/data/settings.json"
    fresh=NO start "$binary" -RavlenPerform newTab,newTab
    waitFor 20 atLeast started 3 || { echo "the seeding run did not open three tabs" >&2; exit 1; }
    waitFor 20 test -s "$work/data/last-session.json" || { echo "no last session saved" >&2; exit 1; }
    sleep 2 # the autosave after the last tab
    stop
    rm -rf "$work/seed-$(label "$binary")"
    cp -r "$work/data" "$work/seed-$(label "$binary")"
  done
  for run in 1 2 3 4 5; do
    for binary in "${binaries[@]}"; do
      rm -rf "$work/data" "$work/marks"
      cp -r "$work/seed-$(label "$binary")" "$work/data"
      mkdir -p "$work/marks"
      fresh=NO timeLaunch "$(label "$binary")-restored" "$binary"
    done
  done
  for binary in "${binaries[@]}"; do
    for name in "$(label "$binary")" "$(label "$binary")-restored"; do
      printf '%-16s mapped %5s   first shell %5s\n' "$name" \
        "$(awk -v n="$name" '$1 == n { print $2 }' "$work/launch" | median)" \
        "$(awk -v n="$name" '$1 == n { print $3 }' "$work/launch" | median)"
    done
  done
fi

if runs idle; then
  echo "== idle cpu (s per 30 s)"
  for blink in false true; do
    for binary in "${binaries[@]}"; do
      prepare "$blink" ":"
      start "$binary"
      waitFor 20 atLeast done 1
      sleep 3 # the first frames, fonts and the first samples settle
      threadTimes >"$work/threads-first"
      firstChildren=$(childSeconds)
      sleep 30
      threadTimes >"$work/threads-last"
      printf '%-7s blink %-5s own threads %s   children %s\n' "$(label "$binary")" "$blink" \
        "$(threadSecondsBetween "$work/threads-first" "$work/threads-last")" \
        "$(awk -v a="$firstChildren" -v b="$(childSeconds)" 'BEGIN { printf "%.2f", b - a }')"
      stop
    done
  done
fi

if runs gitidle; then
  echo "== idle in a git work tree, blink off (per 30 s)"
  # A work tree of its own, made without the user's configuration or hooks, with one file changed.
  repo=$work/repo
  rm -rf "$repo"
  mkdir -p "$repo"
  benchGit() { HOME=$work GIT_CONFIG_NOSYSTEM=1 git -C "$repo" -c user.name=Bench -c user.email=bench@127.0.0.1 \
    -c core.hooksPath=/dev/null "$@"; }
  benchGit init -q -b main
  for file in $(seq 50); do echo "file $file" >"$repo/file$file.txt"; done
  benchGit add -A
  benchGit commit -q -m start
  echo "changed" >>"$repo/file1.txt"
  for round in 1 2 3; do
    for binary in "${binaries[@]}"; do
      prepare false ":"
      start "$binary" "$repo"
      waitFor 20 atLeast done 1
      sleep 5 # the first status reads
      firstChildren=$(childSeconds)
      sleep 30
      children=$(awk -v a="$firstChildren" -v b="$(childSeconds)" 'BEGIN { printf "%.2f", b - a }')
      # Traced apart from the CPU time: strace stops every traced process at each of its system calls. With
      # -f it attaches every thread of the application and follows what they start.
      strace -f -qq -v -s 64 -e trace=execve -e signal=none -o "$work/execs" -p "$pid" &
      tracer=$!
      sleep 30
      kill -INT "$tracer" 2>/dev/null || true
      wait "$tracer" 2>/dev/null || true
      starts=$(grep -c 'execve("/usr/bin/git"' "$work/execs" || true)
      listings=$(grep 'execve("/usr/bin/git"' "$work/execs" | grep -c '"--list"' || true)
      printf '%-7s round %s   git started %3s   of them listings %3s   children CPU %s s\n' "$(label "$binary")" \
        "$round" "$starts" "$listings" "$children"
      stop
    done
  done
fi

if runs typing; then
  echo "== typing: key to first damage (ms; median of 3 runs of 60 keys)"
  if [ -x "$typingProbe" ]; then
    : >"$work/typing"
    for _ in 1 2 3; do
      for binary in "${binaries[@]}"; do
        prepare false ":"
        start "$binary"
        waitFor 20 atLeast done 1 || { echo "no shell within 20 s" >&2; exit 1; }
        window=$(xdotool search --onlyvisible --class ravlen | head -1)
        xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
        sleep 2 # the first frames and samples settle
        echo "$(label "$binary") $("$typingProbe" "$window" 60 || echo 0 0 0 0)" >>"$work/typing"
        stop
      done
    done
    printf '%-7s %8s %8s %8s %6s\n' build median p90 max keys
    for binary in "${binaries[@]}"; do
      name=$(label "$binary")
      column() { awk -v n="$name" -v c="$1" '$1 == n { print $c }' "$work/typing" | median; }
      printf '%-7s %8s %8s %8s %6s\n' "$name" "$(column 2 | awk '{ printf "%.2f", $1 / 1000 }')" \
        "$(column 3 | awk '{ printf "%.2f", $1 / 1000 }')" "$(column 4 | awk '{ printf "%.2f", $1 / 1000 }')" \
        "$(column 5)"
    done
  else
    echo "no $typingProbe: build the benchmark tree (see throughput below; ninja -C build/bench ravlen-typing-probe)"
  fi
fi

if runs memory; then
  echo "== memory (MiB resident)"
  plain='i=0; while [ $i -lt 10000 ]; do echo "line $i of the scrollback, long enough to look like real output: 0123456789"; i=$((i + 1)); done'
  # 100 columns with a 256-colour change every 4 to 11 cells, as the engine benchmark's ScrollbackMemory.
  coloured="awk 'BEGIN { srand(1); for (l = 0; l < 10000; l++) { s = \"\"; c = 0; while (c < 100) {
    n = 4 + int(rand() * 8); if (n > 100 - c) n = 100 - c; s = s sprintf(\"\\033[38;5;%dm\", int(rand() * 256));
    for (k = 0; k < n; k++) s = s sprintf(\"%c\", 33 + int(rand() * 94)); c += n } print s \"\\033[0m\" } }'"
  eight=splitRight,splitDown,splitRight,splitDown,splitRight,splitDown,splitRight
  for binary in "${binaries[@]}"; do
    prepare false ":"
    start "$binary"
    waitFor 20 atLeast done 1
    sleep 3
    idle=$(rssMiB)
    stop
    printf '%-7s idle %6s\n' "$(label "$binary")" "$idle"
    for lines in plain coloured; do
      prepare false "${!lines}"
      start "$binary"
      waitFor 60 atLeast done 1
      sleep 3
      one=$(rssMiB)
      stop
      prepare false "${!lines}"
      start "$binary" -RavlenPerform "$eight"
      # As many panes as the window takes (a split that would go below the smallest pane is refused).
      waitFor 120 allDone || echo "only $(marks done) of $(marks started) panes finished" >&2
      sleep 3
      allDone || echo "only $(marks done) of $(marks started) panes finished" >&2
      all=$(rssMiB)
      panes=$(marks started)
      stop
      printf '%-7s %-8s 10k lines: 1 pane %6s   %s panes %6s   per extra pane %5s\n' "$(label "$binary")" "$lines" \
        "$one" "$panes" "$all" "$(awk -v a="$all" -v b="$one" -v n="$panes" 'BEGIN { printf "%.2f", (a - b) / (n - 1) }')"
    done
  done
fi

# One throughput figure in MB/s: the app, the bare view or the pseudo-terminal alone on one input.
appRate() { # binary, input file
  local binary=$1 file=$2 began ended
  # The output starts once the window is shown and settled, as the bare view's does.
  prepare false "cat $file" gated
  startThenGo "$binary"
  waitForMark 120 done || { echo "no end of output within 120 s" >&2; exit 1; }
  cat "$work"/marks/size.* | awk '{ print $2 "x" $1 }' >"$work/grid" # the pane's columns x rows
  began=$(cat "$work"/marks/started.*)
  ended=$(cat "$work"/marks/done.*)
  stop
  awk -v b="$(stat -c %s "$file")" -v ns=$((ended - began)) 'BEGIN { printf "%.1f\n", b / 1e6 / (ns / 1e9) }'
}
e2eRate() { # size, input file, [--discard]
  "$e2e" run --size "$1" ${3:-} "$2" | awk '$1 == "MB/s" { print $2 }'
}

# Each figure is the median of RAVLEN_APP_BENCH_REPEAT runs (default 5), the three kinds of run taking
# turns so that all of them see the same moments of the machine's load.
throughputRun() {
  local repeat=${RAVLEN_APP_BENCH_REPEAT:-5}
  printf '%-8s %-7s %8s %10s %10s %8s %9s %9s\n' input build app "bare view" "pty alone" grid "app/pty" "app/view"
  for kind in ${RAVLEN_APP_BENCH_INPUTS:-ascii sgr unicode cursor}; do
    file=$work/input-$kind
    cat "$file" >/dev/null # into the page cache
    for binary in "${binaries[@]}"; do
      : >"$work/rates"
      for _ in $(seq "$repeat"); do
        app=$(appRate "$binary" "$file")
        size=$(cat "$work/grid")
        echo "$app $(e2eRate "$size" "$file") $(e2eRate "$size" "$file" --discard)" >>"$work/rates"
      done
      app=$(awk '{ print $1 }' "$work/rates" | median)
      view=$(awk '{ print $2 }' "$work/rates" | median)
      alone=$(awk '{ print $3 }' "$work/rates" | median)
      printf '%-8s %-7s %8s %10s %10s %8s %9s %9s\n' "$kind" "$(label "$binary")" "$app" "$view" "$alone" "$size" \
        "$(awk -v a="$app" -v b="$alone" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="$app" -v b="$view" 'BEGIN { printf "%.2f", a / b }')"
    done
  done
}

if runs throughput; then
  echo "== throughput (MB/s, 32 MiB of each input)"
  if [ -x "$e2e" ]; then
    for kind in ascii sgr unicode cursor; do
      "$e2e" generate "$kind" "$work/input-$kind" 32
    done
    throughputRun
    # RAVLEN_APP_BENCH_LOAD=N: once more beside N busy processes, a fixed load on top of whatever else runs.
    load=${RAVLEN_APP_BENCH_LOAD:-0}
    if [ "$load" -gt 0 ]; then
      for _ in $(seq "$load"); do
        sh -c 'while :; do :; done' &
        busy+=($!)
      done
      echo "== throughput beside $load busy processes (load now $(cut -d' ' -f1 /proc/loadavg))"
      throughputRun
      kill "${busy[@]}"
      busy=()
    fi
  else
    echo "no $e2e: build the benchmark tree (cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRAVLEN_BENCH=ON -DRAVLEN_TESTS=OFF; ninja -C build/bench ravlen-view-e2e)"
  fi
fi

if runs reply; then
  echo "== reply to a cursor position query (us; median of 3 runs of 200 rounds each)"
  if [ -x "$probe" ]; then
    : >"$work/replies"
    for lead in 0 2000; do
      for _ in 1 2 3; do
        for binary in "${binaries[@]}"; do
          rm -f "$work/reply"
          prepare false "$probe $work/reply 200 $lead" gated
          startThenGo "$binary"
          waitForMark 60 done || echo "the probe did not finish" >&2
          stop
          echo "$(label "$binary") $lead $(cat "$work/reply" 2>/dev/null || echo 0 0 0 0)" >>"$work/replies"
        done
      done
    done
    printf '%-7s %-14s %8s %8s %8s %8s\n' build asked median p90 max answered
    for lead in 0 2000; do
      for binary in "${binaries[@]}"; do
        name=$(label "$binary")
        column() { awk -v n="$name" -v l="$lead" -v c="$1" '$1 == n && $2 == l { print $c }' "$work/replies" | median; }
        printf '%-7s %-14s %8s %8s %8s %8s\n' "$name" "$([ "$lead" = 0 ] && echo idle || echo "after $lead B")" \
          "$(column 3)" "$(column 4)" "$(column 5)" "$(column 6)"
      done
    done
  else
    echo "no $probe: build the benchmark tree (see throughput above; ninja -C build/bench ravlen-reply-probe)"
  fi
fi

echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
