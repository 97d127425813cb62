#!/usr/bin/env bash
# A user's journeys through the whole application, driven from outside only: keys typed with
# xdotool on the X server the caller provides (tests/common/with-xvfb), results read from the files
# typed commands write, the data folder, the processes Ravlen starts, the X window list, the
# clipboard, the keyring and the records of the loopback servers a journey starts (each ends by
# itself). Each journey runs with a home folder of its own. Every wait is bounded.
#   journeys.sh RAVLEN_BINARY JOURNEY [PICTURE_FOLDER]
# JOURNEY names one of the journey_* functions below without its prefix, with - for _
# (first-launch runs journey_first_launch). Pictures for the developer go to PICTURE_FOLDER.
set -uo pipefail

ravlen=$1
journey=journey_${2//-/_}
pictures=${3:-}
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/../common/app-from-outside.sh"

# A home of its own, with an ssh configuration that includes another file, and the desktop's
# folders inside it, so nothing of the tester's own setup takes part.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$HOME/.ssh/config.d" "$XDG_CONFIG_HOME"
printf 'Include config.d/*\n' >"$HOME/.ssh/config"
printf 'Host journey-lab\n  HostName 127.0.0.1\n' >"$HOME/.ssh/config.d/lab"
chmod -R go-rwx "$HOME/.ssh"
unset PROMPT_COMMAND
data=$work/data

# Settings for journeys that compare pictures of a window: no blinking cursor, no status bar and no
# pane headers, whose figures and names change by themselves, so a picture of the terminals changes
# only when they print or something opens or closes over them.
still_settings() {
  mkdir -m 700 -p "$data"
  (umask 077 && printf '{"payload": {"cursorBlink": false, "showStatusBar": false, "showPaneHeaders": false%s}, "schemaVersion": 1}\n' \
    "${1:-}" >"$data/settings.json")
}

# The newest visible Ravlen window, activated and holding the keyboard.
focus_window() {
  local window
  window=$(xdotool search --onlyvisible --class ravlen 2>/dev/null | tail -n1)
  [ -n "$window" ] && xdotool windowactivate --sync "$window" >/dev/null 2>&1
  active_window=$window
}
window_title_is() { [ "$(xdotool getwindowname "$active_window")" = "$1" ]; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; }
type_line() {
  xdotool type --clearmodifiers --delay 15 "$1"
  xdotool key --clearmodifiers Return
}

file_is() { [ "$(cat "$1" 2>/dev/null)" = "$2" ]; }
count_files() { find "$HOME" -maxdepth 1 -name "$1" | wc -l; }
has_files() { [ "$(count_files "$1")" -eq "$2" ]; }

# A fingerprint of what the active window shows below its tab strip (whose tab titles follow the
# shells' folders and programs by themselves).
picture() { import -window "$active_window" -crop +0+40 rgb:- 2>/dev/null | md5sum; }
picture_differs() { [ "$(picture)" != "$1" ]; }
# The fingerprint once the window has stopped changing (the same twice in a row), so a later change
# is what the test did, not a prompt drawn late.
settled_picture() {
  local last now
  last=$(picture)
  for _ in $(seq 50); do
    now=$(picture)
    [ "$now" = "$last" ] && break
    last=$now
  done
  echo "$now"
}
# Saves the text of the active window's focused pane (scrollback and screen) to the file $1 through
# the application's own "Export Session Text…", chosen in the command palette.
export_text() {
  local before
  before=$(settled_picture)
  keys ctrl+shift+p
  wait_for 100 picture_differs "$before" || return 1
  xdotool type --clearmodifiers --delay 30 'export session'
  keys Return
  wait_for 100 xdotool search --onlyvisible --name '^Export Session Text$' || return 1
  keys ctrl+a
  xdotool type --clearmodifiers --delay 10 "$1"
  keys Return
  wait_for 100 test -s "$1"
}
# Keeps a picture of the whole screen for the developer.
keep_picture() { [ -n "$pictures" ] && import -window root "$pictures/$1.png" 2>/dev/null; }

# 1. First launch: one local shell in the home folder; splits, typing and focus moves by keyboard,
# a closed pane, a quit; private files; a second launch brings back the panes and their folders.
journey_first_launch() {
  mkdir -p "$HOME/alpha" "$HOME/beta"
  start -RavlenDataDir "$data"
  wait_for 300 has_windows 1 || { fail "no window on the first launch"; return; }
  check "the first launch starts one local shell" wait_for 300 has_shells "$launched" 1
  focus_window
  type_line 'echo $TERM $PWD > ~/out'
  check "TERM is xterm-256color and the shell starts at home" wait_for 100 file_is "$HOME/out" "xterm-256color $HOME"

  keys ctrl+shift+d
  check "Split Right starts a second shell" wait_for 200 has_shells "$launched" 2
  type_line 'cd ~/alpha && pwd > ~/right'
  check "typing reaches the new right pane" wait_for 100 file_is "$HOME/right" "$HOME/alpha"
  check "the window's title follows the pane to its folder" wait_for 50 window_title_is "~/alpha"
  keys ctrl+alt+shift+d
  check "Split Down starts a third shell" wait_for 200 has_shells "$launched" 3
  type_line 'cd ~/beta && pwd > ~/below'
  check "typing reaches the new lower pane" wait_for 100 file_is "$HOME/below" "$HOME/beta"
  check "the window's title follows the lower pane to its folder" wait_for 50 window_title_is "~/beta"
  keys ctrl+shift+Left
  type_line 'pwd > ~/left'
  check "Ctrl+Shift+Left moves the keyboard to the first pane" wait_for 100 file_is "$HOME/left" "$HOME"

  keys ctrl+shift+w
  check "Close Pane ends the first pane's shell" wait_for 100 has_shells "$launched" 2
  local running
  running=$(shells "$launched")
  keys ctrl+shift+q
  await_exit "$launched"
  check "Quit Ravlen exits 0 (status $status)" [ "$status" = 0 ]
  ended() { local pid; for pid in $running; do [ -e "/proc/$pid" ] && return 1; done; return 0; }
  check "quitting ends the panes' shells" wait_for 30 ended
  check "the data folder is 0700" [ "$(stat -c %a "$data")" = 700 ]
  local modes
  modes=$(find "$data" -maxdepth 1 -type f -printf '%m\n' | sort -u)
  check "the data folder's files are 0600 ($modes)" [ "$modes" = 600 ]
  local before
  before=$(session_summary "$data/last-session.json" 2>/dev/null)
  check "the saved session is one window, one tab, two panes" [ "${before%% |*}" = "1 1 2" ]

  start -RavlenDataDir "$data"
  wait_for 300 has_windows 1 || { fail "no window on the second launch"; return; }
  check "the second launch starts two shells" wait_for 300 has_shells "$launched" 2
  local folders
  folders=$(for shell in $(shells "$launched"); do readlink "/proc/$shell/cwd"; done | sort | xargs)
  check "the restored shells run in their folders ($folders)" [ "$folders" = "$HOME/alpha $HOME/beta" ]
  stop "$launched"
  local after
  after=$(session_summary "$data/last-session.json" 2>/dev/null)
  check "the restored session keeps every id" [ "$after" = "$before" ]
}

# 2. Broadcast: turned on through its sheet in a tab of three panes; a harmless line reaches all
# three; a destructive one is held for the typed phrase: Escape kills the line in the other panes,
# confirming runs it there.
journey_broadcast() {
  still_settings
  start -RavlenDataDir "$data" -RavlenFresh YES -RavlenPerform splitRight,splitDown
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  check "three panes run their shells" wait_for 300 has_shells "$launched" 3
  focus_window
  local before
  before=$(settled_picture)
  keys ctrl+alt+shift+i
  check "Broadcast Input to Tab asks first" wait_for 100 picture_differs "$before"
  # "Start Broadcasting" answers no key of its own: Tab from Cancel, then Space presses it.
  keys Tab space
  type_line 'touch ~/hello-$$'
  check "a harmless line runs in all three panes" wait_for 100 has_files 'hello-*' 3

  mkdir "$HOME/x"
  type_line 'rm -rf ~/x; touch ~/first-$$'
  # The pane typed in runs its own line at once; the others hold it behind the sheet.
  wait_for 100 has_files 'first-*' 1 || fail "the typing pane did not run its line"
  keys Escape
  type_line 'touch ~/after-$$'
  check "after Escape the next line runs in all three panes" wait_for 100 has_files 'after-*' 3
  check "Escape kept the held line from the other two panes" has_files 'first-*' 1

  type_line 'rm -rf ~/x; touch ~/second-$$'
  wait_for 100 has_files 'second-*' 1 || fail "the typing pane did not run its second line"
  xdotool type --clearmodifiers --delay 15 'run destructive command'
  # From the phrase past Cancel to "Run Anyway", which no key presses by itself either.
  keys Tab Tab space
  check "the typed phrase runs the held line in the other panes" wait_for 100 has_files 'second-*' 3
  stop "$launched"
}

# A program that turns bracketed paste on and keeps every byte it reads in the file $1 until it
# reads END. It says it is ready (file $1.ready) once the terminal has answered a position query
# sent after the mode, so the terminal has taken the mode by then.
write_recorder() {
  cat >"$HOME/record.py" <<'PY'
import os, sys, termios, tty
fd = sys.stdin.fileno()
saved = termios.tcgetattr(fd)
tty.setraw(fd)
try:
    os.write(sys.stdout.fileno(), b"\x1b[?2004h\x1b[6n")
    reply = b""
    while not reply.endswith(b"R"):
        reply += os.read(fd, 1)
    open(sys.argv[1] + ".ready", "w").close()
    data = b""
    while not data.endswith(b"END"):
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        data += chunk
    with open(sys.argv[1], "wb") as out:
        out.write(data)
finally:
    os.write(sys.stdout.fileno(), b"\x1b[?2004l")
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
PY
}

# Pastes the clipboard into the recorder writing $1, answers the paste sheet with the key $2, then
# types END.
paste_and_answer() {
  type_line "python3 ~/record.py ~/$1"
  wait_for 100 test -e "$HOME/$1.ready" || { fail "the recorder did not start"; return; }
  local before
  before=$(settled_picture)
  keys ctrl+shift+v
  check "a multi-line paste asks first" wait_for 100 picture_differs "$before"
  keys "$2"
  xdotool type --clearmodifiers --delay 15 END
  wait_for 100 test -e "$HOME/$1" || fail "the recorder did not finish"
}

# 3. The paste guard: a multi-line clipboard paste asks first; cancelled, nothing reaches the
# program; confirmed, the text arrives as one bracketed paste.
journey_paste_guard() {
  still_settings
  write_recorder
  start -RavlenDataDir "$data" -RavlenFresh YES
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  printf 'echo one\necho two' | xclip -selection clipboard -quiet &
  pids+=("$!")
  wait_for 50 eval '[ "$(xclip -o -selection clipboard)" = "$(printf "echo one\necho two")" ]' ||
    fail "the clipboard was not set"
  focus_window

  paste_and_answer cancelled Escape
  check "a cancelled paste sends nothing" file_is "$HOME/cancelled" END
  paste_and_answer confirmed Return
  check "a confirmed paste arrives as one bracketed paste" python3 - "$HOME/confirmed" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
sys.exit(0 if data in (b"\x1b[200~echo one\recho two\x1b[201~END", b"\x1b[200~echo one\necho two\x1b[201~END") else 1)
PY
  stop "$launched"
}

# 4. The command palette finds a preset by a fuzzy name and opens its layout; the quick terminal's
# hot key shows it, hides it and shows it again with its session and output kept.
journey_palette_and_quick_terminal() {
  still_settings ', "quickTerminalEnabled": true'
  start -RavlenDataDir "$data" -RavlenFresh YES
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  focus_window
  local before
  before=$(settled_picture)
  keys ctrl+shift+p
  check "the palette chord opens the palette" wait_for 100 picture_differs "$before"
  xdotool type --clearmodifiers --delay 30 '4 pnes'
  keys Return
  check "the preset opens a second window" wait_for 200 has_windows 2
  check "the preset's four panes start" wait_for 300 has_shells "$launched" 5
  check "the saved session holds the preset's window of four panes" \
    wait_for 100 eval '[ "$(session_shape "$data/last-session.json")" = "2 1 1 1 4" ]'

  local before_quick
  before_quick=$(window_count)
  keys ctrl+alt+grave
  check "the hot key shows the quick terminal" wait_for 100 has_exactly_windows $((before_quick + 1))
  check "the quick terminal starts its shell" wait_for 300 has_shells "$launched" 6
  focus_window
  type_line 'echo quick $$ > ~/quick-first'
  wait_for 100 test -s "$HOME/quick-first" || fail "typing does not reach the quick terminal"
  local shown
  shown=$(settled_picture)
  keys ctrl+alt+grave
  check "the hot key hides the quick terminal" wait_for 100 has_exactly_windows "$before_quick"
  keys ctrl+alt+grave
  check "the hot key shows it again" wait_for 100 has_exactly_windows $((before_quick + 1))
  focus_window
  check "it shows what it showed before" wait_for 50 eval '[ "$(picture)" = "$shown" ]'
  type_line 'echo quick $$ > ~/quick-second'
  check "the same shell still runs in it" wait_for 100 eval \
    '[ -s "$HOME/quick-second" ] && cmp -s "$HOME/quick-first" "$HOME/quick-second"'
  check "its exported text still holds the command typed before it hid" export_text "$work/quick.txt"
  check "the export lists both commands in order" python3 - "$work/quick.txt" <<'PY'
import sys
text = open(sys.argv[1]).read()
first, second = text.find("echo quick $$ > ~/quick-first"), text.find("echo quick $$ > ~/quick-second")
sys.exit(0 if 0 <= first < second else 1)
PY
  keep_picture quick-terminal
  check "the quick terminal is not saved" [ "$(session_shape "$data/last-session.json")" = "2 1 1 1 4" ]
  stop "$launched"
}

# Where the active window shows one of the colours given (RRGGBB): the middle of each band of rows
# holding it, one "x y" line each on the screen, into the file $1; fails when no pixel has one.
colour_spots() {
  local file=$1 geometry; shift
  geometry=$(xdotool getwindowgeometry --shell "$active_window") || return 1
  import -window "$active_window" -depth 8 ppm:- 2>/dev/null |
    "$(dirname "${BASH_SOURCE[0]}")/colour-spots.py" "$(echo "$geometry" | sed -n 's/^X=//p')" \
      "$(echo "$geometry" | sed -n 's/^Y=//p')" "$@" >"$file"
}
has_colour_spots() { colour_spots "$work/spots" "${@:2}" && [ "$(wc -l <"$work/spots")" -eq "$1" ]; }

# Whether git, started by Ravlen, ran with all the arguments given (read from git's own event trace):
# "any" when one such git ran, "only" when every git that ran was one.
git_trace_shows() {
  python3 - "$work/git-trace" "$@" <<'PY'
import json, sys
mode, wanted = sys.argv[2], sys.argv[3:]
found = []
for line in open(sys.argv[1]):
    try:
        event = json.loads(line)
    except ValueError:
        continue
    if event.get("event") == "start":
        found.append(all(word in event["argv"] for word in wanted))
sys.exit(0 if (any(found) if mode == "any" else all(found)) else 1)
PY
}
git_ran() { git_trace_shows any "$@"; }
git_ran_only() { git_trace_shows only "$@"; }

# 6. The git panel on a repository with a staged change, an unstaged change and an untracked file:
# the status and a file's diff are read, and neither the repository's filter driver nor its
# file-system monitor ever runs.
journey_git_panel() {
  still_settings ', "appearance": "light"'
  local repo=$HOME/repo
  git init -q -b main "$repo"
  git -C "$repo" config user.name Journey
  git -C "$repo" config user.email journey@127.0.0.1
  printf 'one\n' >"$repo/staged.txt"
  printf 'one\n' >"$repo/changed.txt"
  git -C "$repo" add . && git -C "$repo" commit -q -m start
  printf 'two\n' >>"$repo/staged.txt"
  git -C "$repo" add staged.txt
  printf 'two\n' >>"$repo/changed.txt"
  printf 'new\n' >"$repo/untracked.txt"
  # The repository's own programs, set up last: reading the repository must never run them.
  printf '* filter=trap\n' >"$repo/.git/info/attributes"
  git -C "$repo" config filter.trap.clean "touch $HOME/repository-code-ran"
  git -C "$repo" config filter.trap.smudge "touch $HOME/repository-code-ran"
  git -C "$repo" config filter.trap.required true
  git -C "$repo" config core.fsmonitor "touch $HOME/repository-code-ran;"
  # git's event trace, from the user's own configuration, says what each git Ravlen starts was given.
  printf '[trace2]\n\teventTarget = %s\n' "$work/git-trace" >"$HOME/.gitconfig"

  start -RavlenDataDir "$data" -RavlenFresh YES "$repo"
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  focus_window
  keys ctrl+alt+shift+g
  check "the git panel reads the repository's status" wait_for 150 git_ran status --porcelain=v2
  # The dots of the "Staged" and "Changes" rows: terminal colours 2 and 3 of the light theme.
  check "the Staged group shows one file" wait_for 100 has_colour_spots 1 17803D
  if wait_for 100 has_colour_spots 1 946200; then
    xdotool mousemove $(cat "$work/spots") click 1
    check "a click on the changed file reads its diff" wait_for 150 git_ran diff ':(literal)changed.txt'
  else
    fail "no row of the Changes group shows"
  fi
  keep_picture git-panel
  check "the repository's filter driver and monitor never ran" test ! -e "$HOME/repository-code-ran"
  stop "$launched"
}

# 11. A hostile repository: its .git/config is padded to 4.7 MiB, past what Ravlen can check, and ends in
# a filter driver for every file. Opening its git panel (and the status bar beside it) starts no git in
# it but the listing of its configuration, which runs no program, so the driver never runs; once the
# shell moves to a plain repository, the panel reads that.
journey_git_hostile_config() {
  mkdir -m 700 -p "$data"
  (umask 077 && printf '{"payload": {"cursorBlink": false, "appearance": "light"}, "schemaVersion": 1}\n' \
    >"$data/settings.json")
  local hostile=$HOME/hostile plain=$HOME/plain repo
  for repo in "$hostile" "$plain"; do
    git init -q -b main "$repo"
    git -C "$repo" config user.name Journey
    git -C "$repo" config user.email journey@127.0.0.1
    printf 'original\n' >"$repo/data.txt"
  done
  printf '* filter=big\n' >"$hostile/.gitattributes"
  git -C "$hostile" add . && git -C "$hostile" commit -q -m start
  git -C "$plain" add . && git -C "$plain" commit -q -m start
  printf 'modified\n' >"$hostile/data.txt"
  # Armed last: from here on, git itself would run the driver on status and on diff.
  yes '# =================================================================================================' |
    head -n 47000 >>"$hostile/.git/config"
  printf '[filter "big"]\n\tclean = touch %s; cat\n' "$HOME/filter-ran" >>"$hostile/.git/config"
  # git's event trace, from the user's own configuration, lists every git Ravlen starts.
  printf '[trace2]\n\teventTarget = %s\n' "$work/git-trace" >"$HOME/.gitconfig"

  start -RavlenDataDir "$data" -RavlenFresh YES "$hostile"
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  focus_window
  local before
  before=$(settled_picture)
  keys ctrl+alt+shift+g
  check "the git panel opens" wait_for 100 picture_differs "$before"
  # The panel and the status bar ask about the repository again every few seconds.
  sleep 5
  keep_picture git-hostile-config
  check "git listed the hostile repository's configuration" git_ran config --list
  check "and ran nothing else there" git_ran_only config --list
  check "its filter driver never ran" test ! -e "$HOME/filter-ran"
  type_line "cd $plain"
  check "the panel reads the plain repository the shell moved to" wait_for 150 git_ran status --porcelain=v2
  check "the filter driver still never ran" test ! -e "$HOME/filter-ran"
  stop "$launched"
}

# Two thirds of the way across the active window: the side panel lies right of it.
panel_left() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$active_window")
  echo $(($(echo "$geometry" | sed -n 's/^X=//p') + $(echo "$geometry" | sed -n 's/^WIDTH=//p') * 2 / 3))
}

# Whether the active window shows the accent colour of the host $1.
accent_shows() {
  import -window "$active_window" -depth 8 ppm:- 2>/dev/null | "$(dirname "${BASH_SOURCE[0]}")/accent-shows.py" "$1"
}

# Clicks the active window at the point x y from its top left corner.
click_in_window() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$active_window")
  xdotool mousemove $(($(echo "$geometry" | sed -n 's/^X=//p') + $1)) $(($(echo "$geometry" | sed -n 's/^Y=//p') + $2)) click 1
}

# A throw-away sshd on a free port of 127.0.0.1, with its own host keys and the journey's own client
# key, in $work/sshd; it ends by itself after three minutes. The home's ~/.ssh/config.d/lab names
# it as "journey-lab" and ~/.ssh/known_hosts holds its key. Its port in $sshd_port.
start_sshd() {
  local folder=$work/sshd key
  mkdir -m 700 "$folder"
  for key in host_key other_host_key client_key; do
    ssh-keygen -q -t ed25519 -N '' -C "$key" -f "$folder/$key"
  done
  cp "$folder/client_key.pub" "$folder/authorized_keys_root"
  sshd_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$folder/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $sshd_port
HostKey $folder/host_key
AuthorizedKeysFile $folder/authorized_keys_%u
PidFile none
StrictModes no
UsePAM no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
LogLevel INFO
PrintMotd no
PrintLastLog no
# The remote shell is the real account's: its history goes nowhere.
SetEnv HISTFILE=/dev/null
CONFIG
  # sshd refuses to start without its privilege separation folder.
  mkdir -p /run/sshd
  timeout 180 /usr/sbin/sshd -D -e -f "$folder/sshd_config" >"$folder/sshd.log" 2>&1 &
  local watchdog=$!
  pids+=("$watchdog")
  cat >"$HOME/.ssh/config.d/lab" <<CONFIG
Host journey-lab
  HostName 127.0.0.1
  Port $sshd_port
  User root
  IdentityFile $folder/client_key
  IdentitiesOnly yes
  IdentityAgent none
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
CONFIG
  known_host_key "$folder/host_key.pub"
  # The log, not a connection, shows the port is this sshd's: another test's server may have taken
  # the port between the pick and sshd's bind.
  wait_for 100 grep -q "Server listening on 127.0.0.1 port $sshd_port\." "$folder/sshd.log" || return 1
  # sshd itself too, so the end of the journey ends it at once.
  pids+=($(ps --ppid "$watchdog" -o pid=))
}
# Records the public key file $1 as journey-lab's key in ~/.ssh/known_hosts.
known_host_key() {
  echo "[127.0.0.1]:$sshd_port $(cut -d' ' -f1,2 "$1")" >"$HOME/.ssh/known_hosts"
  chmod 600 "$HOME/.ssh/known_hosts"
}

# Starts Ravlen where ssh, which takes ~ from the password database rather than from HOME, finds
# the journey's home as its own: in a mount namespace of its own, seen by Ravlen and its children
# only, /etc/passwd is a copy naming the journey's home as the account's. Nothing of the account's
# own home folder is hidden, so Ravlen may be built anywhere, in that folder too.
start_with_own_home() {
  awk -F: -v OFS=: -v uid="$(id -u)" -v home="$HOME" '$3 == uid { $6 = home } { print }' /etc/passwd \
    >"$work/passwd"
  "$(command -v unshare)" --mount sh -c 'mount --bind "$1" /etc/passwd && shift && exec "$@"' sh \
    "$work/passwd" "$ravlen" "$@" >"$work/stdout" 2>"$work/stderr" &
  launched=$!
  pids+=("$launched")
}

# The remote hosts' connections: ssh processes Ravlen started.
has_ssh() { [ "$(children "$1" ssh | wc -l)" -eq "$2" ]; }

# 5. SSH: the hosts panel lists the host of the included configuration file; its split button opens
# a pane on the loopback sshd, which takes the host's accent colour; with the host's key changed the
# next connection ends before logging in, its pane keeping ssh's report of the changed key.
journey_ssh() {
  start_sshd || { fail "the loopback sshd did not start: $(cat "$work/sshd/sshd.log")"; return; }
  still_settings ', "appearance": "light"'
  start_with_own_home -RavlenDataDir "$data" -RavlenFresh YES
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  focus_window
  keys ctrl+alt+shift+n
  # The row's shield says the host's key is in known_hosts, in the green of the theme; the lowest
  # green band is that row once it lies in the side panel (the tab's idle dot is green too).
  check "the hosts panel lists journey-lab from the included file with its known key" \
    wait_for 150 eval 'colour_spots "$work/spots" 17803D && [ "$(tail -n1 "$work/spots" | cut -d" " -f1)" -gt "$(panel_left)" ]'
  local shield_x shield_y
  read -r shield_x shield_y < <(tail -n1 "$work/spots")
  check "no accent of journey-lab shows before it is connected" eval '! accent_shows journey-lab'
  # The row's buttons right of the shield: the favourite star, then Open in Split.
  xdotool mousemove $((shield_x + 54)) "$shield_y" click 1
  check "Open in Split starts ssh" wait_for 200 has_ssh "$launched" 1
  focus_window
  type_line "echo \$SSH_CONNECTION > $work/remote"
  check "the split is logged in to the loopback sshd" wait_for 150 eval \
    '[ "$(cut -d" " -f3,4 "$work/remote" 2>/dev/null)" = "127.0.0.1 $sshd_port" ]'
  check "the host's accent colour shows" wait_for 50 accent_shows journey-lab
  keep_picture ssh-connected

  type_line exit
  check "leaving the remote shell ends ssh" wait_for 100 has_ssh "$launched" 0
  known_host_key "$work/sshd/other_host_key.pub"
  local before
  before=$(settled_picture)
  xdotool mousemove $((shield_x + 54)) "$shield_y" click 1
  check "Open in Split opens another pane" wait_for 100 picture_differs "$before"
  # sshd's own log: the new connection closed before anybody logged in.
  check "ssh gives up before logging in" wait_for 150 grep -q 'Connection closed by .*preauth' "$work/sshd/sshd.log"
  check "ssh ends" wait_for 100 has_ssh "$launched" 0
  # Off the panel's buttons, whose help would cover the window.
  xdotool mousemove 0 0
  focus_window
  check "the failed pane's text is exported" export_text "$work/changed-key.txt"
  keep_picture ssh-changed-key
  check "ssh said the host key changed" grep -q 'REMOTE HOST IDENTIFICATION HAS CHANGED' "$work/changed-key.txt"
  stop "$launched"
}

# 7. The assistant with a local provider: the preview holds the terminal's text with a planted
# access key masked, the provider receives the masked text only, the answer's command is inserted
# at the prompt without running, and Review & Run asks before it runs.
journey_assistant() {
  local answer
  answer=$(printf 'Make the marker file:\n\n```bash\ntouch ~/assistant-ran\n```\n')
  "$(dirname "${BASH_SOURCE[0]}")/provider-server.py" "$work/provider-record" "$answer" "$work/provider-port" 170 &
  pids+=("$!")
  wait_for 100 test -s "$work/provider-port" || { fail "the provider did not start"; return; }
  still_settings ', "appearance": "light", "assistantEnabled": true, "assistantLocalOnly": true'
  (umask 077 && printf '{"payload": [{"id": "journey-provider", "kind": "openAICompatible", "label": "Journey", "baseURL": "http://127.0.0.1:%s", "model": "journey-model"}], "schemaVersion": 1}\n' \
    "$(cat "$work/provider-port")" >"$data/ai-providers.json")
  start -RavlenDataDir "$data" -RavlenFresh YES
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  focus_window
  local key=AKIAJOURNEYPLANTED42 before
  type_line "echo export AWS_ACCESS_KEY_ID=$key > ~/planted"
  wait_for 100 test -s "$HOME/planted" || { fail "the shell did not print the key"; return; }
  before=$(settled_picture)
  keys ctrl+shift+a
  check "the assistant's chord opens its panel" wait_for 100 picture_differs "$before"
  # Places in the window's panel: the mode menu, "Last 60 lines", the question, "Preview Request…",
  # the preview's text and its Send button; then the answer's Insert and Review & Run… buttons, on
  # the row of the command's risk badge, and the Run button of the sheet that asks.
  click_in_window 752 104
  keys Down Down Return
  click_in_window 917 157
  click_in_window 847 203
  xdotool type --clearmodifiers --delay 15 'make the marker file'
  before=$(settled_picture)
  click_in_window 745 252
  check "Preview Request shows what will be sent" wait_for 100 picture_differs "$before"
  click_in_window 837 479
  keys ctrl+a ctrl+c
  check "the preview's text can be copied" wait_for 50 eval \
    'xclip -o -selection clipboard >"$work/preview" 2>/dev/null && grep -q "make the marker file" "$work/preview"'
  check "the preview masks the planted key" eval \
    '! grep -q "$key" "$work/preview" && grep -q "AWS_ACCESS_KEY_ID=\[REDACTED:aws-access-key-id\]" "$work/preview"'
  click_in_window 959 596
  check "Send reaches the local provider" wait_for 100 test -s "$work/provider-record"
  check "the provider receives exactly the preview, the key masked" python3 - "$work/provider-record" "$work/preview" "$key" <<'PY'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1])]
preview = open(sys.argv[2]).read()
body = records[-1]["body"]
messages = json.loads(body)["messages"]
user = [message["content"] for message in messages if message["role"] == "user"]
sys.exit(0 if len(records) == 1 and user and user[-1].strip() == preview.strip() and sys.argv[3] not in body else 1)
PY
  # The answer's risk badge and the "Local only" mark above it are the panel's two green bands.
  check "the answer lists its command" wait_for 100 eval \
    'colour_spots "$work/spots" 17803D && [ "$(awk -v left="$(panel_left)" '"'"'$1 > left'"'"' "$work/spots" | wc -l)" -ge 2 ]'
  local badge_y geometry_y
  badge_y=$(awk -v left="$(panel_left)" '$1 > left' "$work/spots" | tail -n1 | cut -d' ' -f2)
  geometry_y=$(xdotool getwindowgeometry --shell "$active_window" | sed -n 's/^Y=//p')
  local buttons=$((badge_y - geometry_y))
  click_in_window 860 "$buttons"
  # Inserted without a line end, so the words typed next join its line.
  xdotool type --clearmodifiers --delay 15 ' ~/second'
  keys Return
  check "Insert puts the command at the prompt without running it" wait_for 100 eval \
    '[ -e "$HOME/assistant-ran" ] && [ -e "$HOME/second" ]'
  type_line 'rm ~/assistant-ran ~/second'
  wait_for 100 eval '! ls "$HOME/assistant-ran" "$HOME/second"' || fail "the marker files stayed"
  before=$(settled_picture)
  click_in_window 954 "$buttons"
  check "Review & Run asks first" wait_for 100 picture_differs "$before"
  check "nothing runs while it asks" test ! -e "$HOME/assistant-ran"
  keep_picture assistant-review
  click_in_window 749 262
  check "Run runs the command in the pane" wait_for 100 test -e "$HOME/assistant-ran"
  stop "$launched"
}

# How light the active window is on average, from 0 (black) to 100 (white).
lightness() { import -window "$active_window" ppm:- 2>/dev/null | convert - -format '%[fx:int(mean*100)]' info:; }
is_dark() { [ "$(lightness)" -lt 50 ]; }
# Whether Ravlen ($1) is being traced.
is_traced() { [ "$(awk '/^TracerPid:/ { print $2 }' "/proc/$1/status")" != 0 ]; }
# How many times the settings file was replaced, from the trace of Ravlen's renames.
settings_saves() { grep -c 'rename.*settings\.json"' "$work/renames" 2>/dev/null; }

# 8. Settings: the theme and a key binding changed in the settings window apply to the open window
# at once, each change writes the settings file once, and a relaunch keeps both. An API key saved
# for a provider is in the keyring and in no file.
journey_settings() {
  still_settings ', "appearance": "light"'
  start -RavlenDataDir "$data" -RavlenFresh YES
  wait_for 300 has_windows 1 || { fail "no window"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell"; return; }
  # Every rename Ravlen makes from now on, as the kernel sees it.
  strace -f -qq -e trace=rename,renameat,renameat2 -o "$work/renames" -p "$launched" 2>/dev/null &
  pids+=("$!")
  wait_for 100 is_traced "$launched" || { fail "the renames could not be traced"; return; }
  focus_window
  local main=$active_window
  # Until its first frame a new window may show black: it starts light once it has painted.
  check "the window starts light" wait_for 50 eval '! is_dark'
  keys ctrl+comma
  check "the settings chord opens the settings window" wait_for 100 xdotool search --onlyvisible --name '^Ravlen Settings$'
  active_window=$(xdotool search --onlyvisible --name '^Ravlen Settings$' | head -n1)
  xdotool windowactivate --sync "$active_window" >/dev/null 2>&1
  # Places in the settings window: the Appearance and Shortcuts tabs, the Appearance menu, the
  # field of Duplicate Session's chord.
  click_in_window 148 -9
  click_in_window 351 59
  keys D Return
  active_window=$main
  check "the open window turns dark at once" wait_for 100 is_dark
  check "the change writes the settings file once" wait_for 50 eval '[ "$(settings_saves)" = 1 ]'
  active_window=$(xdotool search --onlyvisible --name '^Ravlen Settings$' | head -n1)
  click_in_window 456 -9
  click_in_window 445 274
  xdotool type --clearmodifiers --delay 15 'ctrl+alt+shift+u'
  keys Return
  check "the new chord writes the settings file once more" wait_for 50 eval '[ "$(settings_saves)" = 2 ]'
  keep_picture settings-shortcut
  focus_window
  xdotool windowactivate --sync "$main" >/dev/null 2>&1
  keys ctrl+alt+shift+u
  check "the new chord duplicates the pane at once" wait_for 200 has_shells "$launched" 2
  stop "$launched"

  # A provider to hold an API key, set up while Ravlen is not running.
  (umask 077 && printf '{"payload": [{"id": "journey-provider", "kind": "openAI", "label": "Journey", "baseURL": "https://api.openai.com", "model": "journey-model"}], "schemaVersion": 1}\n' >"$data/ai-providers.json")
  start -RavlenDataDir "$data" -RavlenFresh YES
  wait_for 300 has_windows 1 || { fail "no window after the relaunch"; return; }
  wait_for 300 has_shells "$launched" 1 || { fail "no shell after the relaunch"; return; }
  focus_window
  check "the relaunch keeps the dark theme" wait_for 50 is_dark
  keys ctrl+alt+shift+u
  check "the relaunch keeps the new chord" wait_for 200 has_shells "$launched" 2

  # An API key typed into the provider's row of the Intelligence tab (at its field and its Save Key
  # button) goes to the keyring and into no file.
  local key=sk-journey-planted-5b1c0e9d7a
  keys ctrl+comma
  wait_for 100 xdotool search --onlyvisible --name '^Ravlen Settings$' || { fail "no settings window"; return; }
  active_window=$(xdotool search --onlyvisible --name '^Ravlen Settings$' | head -n1)
  xdotool windowactivate --sync "$active_window" >/dev/null 2>&1
  click_in_window 558 -9
  click_in_window 300 272
  xdotool type --clearmodifiers --delay 15 "$key"
  click_in_window 566 272
  check "Save Key puts the key in the keyring" wait_for 100 eval \
    'secret-tool search --all --unlock xdg:schema org.ravlen.ProviderKey 2>/dev/null | grep -qx "secret = $key"'
  keep_picture settings-intelligence
  stop "$launched"
  check "the key is in no file of the data folder" eval '! grep -rqF "$key" "$data"'
}

# 9. Bad input: a corrupt settings file, a truncated last session and a hosts file of the wrong
# type are each set aside under their own name, and the application still starts.
journey_bad_input() {
  mkdir -m 700 "$data"
  (
    umask 077
    printf '{"payload": {"fontSize": 13,' >"$data/settings.json"
    printf '{"payload": {"windows": [{"id": "6F1C' >"$data/last-session.json"
    printf '{"payload": "journey-lab", "schemaVersion": 1}\n' >"$data/hosts.json"
  )
  start -RavlenDataDir "$data"
  check "a window opens despite the bad files" wait_for 300 has_windows 1
  check "a shell starts" wait_for 300 has_shells "$launched" 1
  local store
  for store in settings last-session hosts; do
    check "$store.json is set aside" wait_for 50 eval \
      "ls '$data' | grep -qx '$store\\.json\\.unreadable-[0-9]*'"
  done
  focus_window
  # Each notice is a banner with a warning sign in the light theme's warning colour.
  check "three storage notices show" wait_for 100 has_colour_spots 3 946200
  keep_picture bad-input
  stop "$launched"
  check "it still ends cleanly (status $status)" [ "$status" = 0 ]
}

# 10. No display: one line on stderr, exit 1, no crash. A launch that hangs instead ends after 10 s
# with status 124, which fails the checks.
journey_no_display() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$ravlen" -RavlenDataDir "$data" \
    2>"$work/nodisplay"
  local nodisplay=$? lines
  lines=$(wc -l <"$work/nodisplay")
  check "no display: exit 1 with one line (status $nodisplay, $lines lines: $(cat "$work/nodisplay"))" \
    test "$nodisplay" = 1 -a "$lines" = 1
  DISPLAY=:99999 env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$ravlen" -RavlenDataDir "$data" \
    2>"$work/noserver"
  local noserver=$?
  check "no X server: exit 1 (status $noserver)" [ "$noserver" = 1 ]
}

# The folders the shells of Ravlen ($1) work in, sorted, on one line.
shell_folders() {
  local shell
  for shell in $(shells "$1"); do readlink "/proc/$shell/cwd"; done | sort | xargs
}

# 11. --new-window with a folder: one window in that folder, at the first launch and when a later
# launch hands it to the running one.
journey_new_window_folder() {
  mkdir -p "$HOME/alpha" "$HOME/beta"
  still_settings
  start -RavlenDataDir "$data" -RavlenFresh YES --new-window "$HOME/alpha"
  wait_for 300 has_windows 1 || { fail "no window on the first launch"; return; }
  check "the first launch's shell works in the folder" wait_for 300 eval '[ "$(shell_folders "$launched")" = "$HOME/alpha" ]'
  # Time for a window asked for beside it to open too.
  sleep 2
  check "the first launch opens one window" has_exactly_windows 1
  check "the first launch starts one shell" has_shells "$launched" 1

  "$ravlen" -RavlenDataDir "$data" --new-window "$HOME/beta" >"$work/handed-over" 2>&1
  local handed=$?
  check "the later launch hands over and ends (status $handed: $(head -c 300 "$work/handed-over"))" [ "$handed" = 0 ]
  check "the running instance opens a window in the folder" wait_for 300 eval \
    '[ "$(shell_folders "$launched")" = "$HOME/alpha $HOME/beta" ]'
  sleep 2
  check "the hand-over opens one window" has_exactly_windows 2
  check "the hand-over starts one shell" has_shells "$launched" 2
  stop "$launched"
}

# 12. A large ssh configuration: 10,000 Host blocks are read after the window shows, never before.
journey_many_hosts() {
  python3 - "$HOME/.ssh/config" <<'PY'
import sys
with open(sys.argv[1], "w") as config:
    config.write("Include config.d/*\n")
    for index in range(10000):
        config.write(f"Host fleet-{index}\n  HostName 10.{index // 256 % 256}.{index % 256}.1\n  User deploy\n"
                     f"  Port {2200 + index % 100}\n  IdentityFile ~/.ssh/fleet-{index % 5}\n")
    config.write("Host *\n  ServerAliveInterval 30\n")
PY
  start -RavlenDataDir "$data" -RavlenFresh YES
  check "a window shows within 2 s despite 10,000 hosts" wait_for 20 has_windows 1
  check "a shell starts" wait_for 300 has_shells "$launched" 1
  stop "$launched"
  check "it ends cleanly (status $status)" [ "$status" = 0 ]
}

# 13. Stores that are FIFOs, and a launch options file that is one: each is left in place, the stores
# are reported, and none holds up the window.
journey_fifo_store() {
  mkdir -m 700 "$data"
  local store
  for store in settings.json workspaces.json history.jsonl; do
    mkfifo -m 600 "$data/$store"
  done
  mkdir -p "$XDG_CONFIG_HOME/Ravlen"
  mkfifo -m 600 "$XDG_CONFIG_HOME/Ravlen/Ravlen.conf"
  start -RavlenDataDir "$data"
  check "a window opens despite the FIFOs" wait_for 300 has_windows 1
  check "the launch says it ignored the options file" \
    grep -q 'Ravlen.conf is not a regular file; it is ignored' "$work/stderr"
  check "a shell starts" wait_for 300 has_shells "$launched" 1
  focus_window
  check "three storage notices show" wait_for 100 has_colour_spots 3 946200
  keep_picture fifo-store
  stop "$launched"
  check "it still ends cleanly (status $status)" [ "$status" = 0 ]
  for store in "$data/settings.json" "$data/workspaces.json" "$data/history.jsonl" \
    "$XDG_CONFIG_HOME/Ravlen/Ravlen.conf"; do
    check "$(basename "$store") is still a FIFO, where it was" test -p "$store"
  done
  check "nothing was set aside" eval "! ls '$data' | grep -q unreadable"
}

if ! declare -F "$journey" >/dev/null; then
  echo "journeys.sh: no journey ${2}" >&2
  exit 2
fi
"$journey"
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
