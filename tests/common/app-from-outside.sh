# Helpers for scripts that drive the running application from outside, as a user would: keys and
# typing through xdotool on the X server the caller provides (tests/common/with-xvfb), results read
# from files, processes and the window list. Every wait is bounded. Sourced, never run.
# The sourcing script sets $ravlen (the program) and $work (a private folder) first.

failures=0
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
  # The windows on the screen then, to tell a window too many from one too few.
  local window
  for window in $(xdotool search --onlyvisible --class ravlen 2>/dev/null); do
    echo "  window $window: $(xdotool getwindowname "$window" 2>/dev/null)" >&2
  done
}
pass() { echo "ok: $*"; }
# Passes or fails by the status of the command after the message.
check() {
  local message=$1; shift
  if "$@"; then pass "$message"; else fail "$message"; fi
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

window_count() { xdotool search --onlyvisible --class ravlen 2>/dev/null | wc -l; }
has_windows() { [ "$(window_count)" -ge "$1" ]; }
has_exactly_windows() { [ "$(window_count)" -eq "$1" ]; }

# Starts Ravlen in the background with the given arguments; its pid in $launched.
start() {
  "$ravlen" "$@" >"$work/stdout" 2>"$work/stderr" &
  launched=$!
  pids+=("$launched")
}

# Waits up to 10 s for the process to end; its status in $status, "timeout" when it did not end.
await_exit() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    status=timeout
    kill -9 "$1"
  else
    wait "$1"
    status=$?
  fi
  # What the launch said on its way out, when it did not end cleanly.
  [ "$status" = 0 ] || grep -v XDG_RUNTIME_DIR "$work/stderr" | tail -n 40 >&2
}

# SIGTERM, then up to 10 s for the exit; the status in $status.
stop() {
  kill -TERM "$1"
  await_exit "$1"
}

# The process ids of the children of $1 whose program is one of the names after it.
children() {
  local parent=$1; shift
  local names
  names=$(IFS=,; echo "$*")
  ps --ppid "$parent" -o pid= -o comm= 2>/dev/null | awk -v names="$names" \
    'BEGIN { split(names, list, ",") } { for (i in list) if ($2 == list[i]) print $1 }'
}
# The shells Ravlen started for its panes.
shells() { children "$1" bash sh dash; }
has_shells() { [ "$(shells "$1" | wc -l)" -eq "$2" ]; }

# The saved last session as "windows tabs panes-per-tab..." plus every id, one summary line.
session_summary() {
  python3 - "$1" <<'PY'
import json, sys
root = json.load(open(sys.argv[1]))
snapshot = root.get("payload", root)
windows = snapshot["windows"]
shape = [str(len(windows))]
ids = []
for window in windows:
    shape.append(str(len(window["tabs"])))
    ids.append(window["id"])
    for tab in window["tabs"]:
        shape.append(str(len(tab["panes"])))
        ids.append(tab["id"])
        ids += [pane["id"] for pane in tab["panes"]]
print(" ".join(shape) + " | " + " ".join(ids))
PY
}
session_shape() { local summary; summary=$(session_summary "$1" 2>/dev/null) && echo "${summary%% |*}"; }
