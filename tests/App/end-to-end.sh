#!/usr/bin/env bash
# Ravlen launched for real, on the X server and session bus the caller provides (run under
# tests/common/with-xvfb and dbus-run-session). Every wait is bounded.
#   end-to-end.sh RAVLEN_BINARY DESKTOP_FILE FAKE_PORTAL_BINARY [SCREENSHOT_PATH]
set -uo pipefail

ravlen=$1
desktop_file=$2
fake_portal=$3
screenshot=${4:-}
work=$(mktemp -d)
source "$(dirname "${BASH_SOURCE[0]}")/../common/app-from-outside.sh"

data=$work/data
# Panes run /bin/sh, so no start-up file of the tester's own shell can hold a pane up.
mkdir -m 700 "$data"
(umask 077 && printf '{"payload": {"shellPath": "/bin/sh"}, "schemaVersion": 1}\n' >"$data/settings.json")

# 1. Launch actions, then a stop signal: saved without asking, private files.
start -RavlenDataDir "$data" -RavlenFresh YES -RavlenPerform newTab,splitRight,splitDown
if wait_for 200 has_windows 1; then pass "a window opens"; else fail "no window within 20 s"; fi
sleep 3 # the launch actions run 0.8, 1.4 and 2.0 s after launch
stop "$launched"
[ "$status" = 0 ] && pass "SIGTERM exits 0" || fail "SIGTERM exit status $status"
summary=$(session_summary "$data/last-session.json" 2>/dev/null)
shape=${summary%% |*}
[ "$shape" = "1 2 1 3" ] && pass "1 window, 2 tabs, 3 panes in the second" || fail "saved shape '$shape'"
[ "$(stat -c %a "$data")" = 700 ] && pass "data folder 0700" || fail "data folder mode $(stat -c %a "$data")"
modes=$(find "$data" -maxdepth 1 -type f -printf '%m\n' | sort -u)
[ "$modes" = 600 ] && pass "data files 0600" || fail "data file modes: $modes"

# 2. A relaunch restores the layout with the same identifiers.
start -RavlenDataDir "$data"
wait_for 200 has_windows 1 || fail "no window on relaunch"
sleep 1
stop "$launched"
again=$(session_summary "$data/last-session.json" 2>/dev/null)
[ "$again" = "$summary" ] && pass "relaunch keeps every id" || fail "relaunch changed the session: '$again' vs '$summary'"

# 3. A preset at launch.
start -RavlenDataDir "$data" -RavlenFresh YES -RavlenPreset grid6
wait_for 200 has_windows 1 || fail "no window for the preset"
sleep 1
stop "$launched"
shape=$(session_summary "$data/last-session.json" 2>/dev/null); shape=${shape%% |*}
[ "$shape" = "1 1 6" ] && pass "grid6 gives 6 panes" || fail "grid6 shape '$shape'"

# 4. A folder argument starts its pane there.
mkdir -p "$work/project"
start -RavlenDataDir "$data" -RavlenFresh YES "$work/project"
wait_for 200 has_windows 1 || fail "no window for the folder"
sleep 1
stop "$launched"
if python3 -c "import json,sys; d=json.load(open(sys.argv[1])); d=d.get('payload',d); sys.exit(0 if d['windows'][0]['tabs'][0]['panes'][0].get('workingDirectory')==sys.argv[2] else 1)" \
  "$data/last-session.json" "$work/project"; then pass "folder argument"; else fail "the pane does not start in the folder"; fi

# 5. A second launch hands --new-window to the running one; 6. shortcuts reach the window.
start -RavlenDataDir "$data" -RavlenFresh YES
first=$launched
wait_for 200 has_windows 1 || fail "no window before --new-window"
timeout 20 "$ravlen" -RavlenDataDir "$data" --new-window
second_status=$?
[ "$second_status" = 0 ] && pass "second launch exits 0" || fail "second launch exit status $second_status"
if wait_for 100 has_windows 2; then pass "a second window appears"; else fail "no second window"; fi
window=$(xdotool search --onlyvisible --class ravlen | tail -n1)
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool windowfocus --sync "$window"
xdotool key --window "$window" ctrl+shift+t
sleep 1
xdotool key --window "$window" ctrl+Next
sleep 1
# Typing reaches the focused pane's shell.
xdotool type --window "$window" --delay 20 "touch $work/typed"
xdotool key --window "$window" Return
if wait_for 100 test -e "$work/typed"; then pass "typing runs a command in the shell"; else fail "typed command did not run"; fi
# A program that ignores the hang-up does not outlive the quit.
xdotool type --window "$window" --delay 20 "sh -c 'trap \"\" HUP; echo \$\$ >$work/stubborn; exec sleep 100'"
xdotool key --window "$window" Return
wait_for 100 test -s "$work/stubborn" || fail "the hang-up-ignoring program did not start"
stubborn=$(cat "$work/stubborn" 2>/dev/null)
stop "$first"
# Gone, or a zombie no one has reaped yet.
ended() { ! [ -e "/proc/$1" ] || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }
if [ -n "$stubborn" ] && wait_for 30 ended "$stubborn"; then pass "a program ignoring SIGHUP ends with the quit"
else fail "process $stubborn survived the quit"; fi
[ "$status" = 0 ] && pass "SIGTERM with two windows exits 0" || fail "exit status $status with two windows"
shape=$(session_summary "$data/last-session.json" 2>/dev/null); shape=${shape%% |*}
case "$shape" in
  "2 1 1 2 1 1" | "2 2 1 1 1 1") pass "Ctrl+Shift+T adds a tab" ;;
  *) fail "after Ctrl+Shift+T the saved shape is '$shape'" ;;
esac

# 7. The desktop's colour scheme: a portal's SettingChanged turns the window dark.
echo 0 >"$work/scheme"
"$fake_portal" "$work/scheme" &
pids+=("$!")
portal_up() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.portal.Desktop | grep -q true
}
wait_for 50 portal_up || fail "the fake portal did not start"
start -RavlenDataDir "$data" -RavlenFresh YES
wait_for 200 has_windows 1 || fail "no window for the colour scheme"
sleep 1
window=$(xdotool search --onlyvisible --class ravlen | head -n1)
brightness() { import -window "$window" -colorspace Gray -format '%[fx:mean]' info: 2>/dev/null; }
darker_than() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < float(sys.argv[2]) - 0.15 else 1)" \
  "$(brightness)" "$1"; }
light=$(brightness)
echo 1 >"$work/scheme"
if wait_for 50 darker_than "${light:-0}"; then pass "SettingChanged to dark darkens the window"
else fail "the window stayed at brightness $(brightness) after SettingChanged (light: $light)"; fi
stop "$launched"

# 8. The desktop file.
if desktop-file-validate "$desktop_file"; then pass "desktop-file-validate"; else fail "desktop-file-validate"; fi

# 9. A screenshot for the developer.
if [ -n "$screenshot" ]; then
  start -RavlenDataDir "$data" -RavlenFresh YES -RavlenPreset fourPanes
  wait_for 200 has_windows 1 && sleep 1
  import -window root "$screenshot" 2>/dev/null && echo "screenshot: $screenshot"
  stop "$launched"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
